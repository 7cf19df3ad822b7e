// A program that only carries a version record with known values, for the version reader's
// tests (see tests/platform/CMakeLists.txt).
int main() { return 0; }
