// A stand-in for xdg-mime in tests: records its arguments, one call per line, in the file that
// XDG_MIME_STUB_LOG names, and changes nothing else.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
  const char* log = std::getenv("XDG_MIME_STUB_LOG");
  if (log == nullptr) return 0;
  std::ofstream out(log, std::ios::app);
  for (int i = 1; i < argc; ++i) out << (i > 1 ? " " : "") << argv[i];
  out << '\n';
  return out ? 0 : 1;
}
