// A child that only waits, so that tests can look at a running process and end it.
#include <chrono>
#include <thread>

int main() { std::this_thread::sleep_for(std::chrono::minutes(2)); }
