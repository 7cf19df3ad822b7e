// logdecode: prints a launcher log, enciphered or plain, in plain form. Support staff run it
// on the logs players send in.
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tq_common/deployment_settings.h"
#include "tq_common/log/log_line.h"

namespace {

constexpr std::string_view kHelp = R"(Usage: logdecode [--key KEY] [--follow] [FILE]

Prints every line of a launcher log (lg_log/<name>_logYYYYMMDD.txt) in plain form:
  [name][label][YYYY/MM/DD HH:MM:SS.mmm][tid   4120][file][function][line] message
Enciphered lines (two upper-case hex blocks joined by "-") are deciphered with the key;
plain lines pass unchanged, and so does any other line that follows a plain line (the
rest of a message that spans lines). A line that is neither, or that does not decipher
with the key, is reported on standard error with its line number, and decoding goes on
with the next line. Lines may end with LF or CR LF. Without FILE, or with "-", standard
input is read.

Options:
  --key KEY   the log key (default: the key this build was configured with)
  --follow    keep reading FILE as it grows, like tail -f, until interrupted (one file:
              the next day's lines go to the next day's file)
  --help      print this text

Exit status: 0 when every line was decoded, 1 when some line was not, 2 when the
arguments are wrong or FILE cannot be opened.
)";

constexpr auto kFollowPoll = std::chrono::milliseconds(200);

struct Options {
  std::string key{deployment::kLogKey};
  bool follow = false;
  bool help = false;
  std::string file;  // empty or "-": standard input
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  bool have_file = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--follow") {
      options.follow = true;
    } else if (arg == "--key" && i + 1 < argc) {
      options.key = argv[++i];
    } else if (arg.starts_with("--key=")) {
      options.key = arg.substr(6);
    } else if ((arg == "-" || !arg.starts_with("-")) && !have_file) {
      options.file = arg;
      have_file = true;
    } else {
      return std::nullopt;
    }
  }
  if (options.key.empty()) return std::nullopt;
  return options;
}

class Decoder {
 public:
  explicit Decoder(std::string key) : key_(std::move(key)) {}

  // Prints the plain form of one line given without its line end.
  void Line(std::string_view line) {
    ++number_;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (is_plain_log_line(line)) {
      Print(line);
      after_plain_ = true;
    } else if (const std::optional<std::string> plain = decipher_log_line(line, key_)) {
      Print(*plain);
      after_plain_ = false;
    } else if (after_plain_) {
      Print(line);  // the message of a plain line went on over a line break
    } else {
      std::cerr << "logdecode: line " << number_
                << ": not a log line, or enciphered with another key\n";
      failed_ = true;
    }
  }

  bool failed() const { return failed_; }

 private:
  static void Print(std::string_view text) { std::cout << text << '\n'; }

  const std::string key_;
  size_t number_ = 0;
  bool after_plain_ = false;
  bool failed_ = false;
};

// Feeds every complete line to the decoder. At the end of the input a follower waits for the
// writer to add more (holding a line cut short until its end arrives); otherwise the last
// line counts even without its line end.
void decode(std::istream& in, Decoder& decoder, bool follow) {
  std::string pending;
  for (;;) {
    std::string piece;
    if (std::getline(in, piece) && !in.eof()) {
      decoder.Line(pending + piece);
      pending.clear();
      continue;
    }
    pending += piece;
    if (!follow || in.bad()) break;
    in.clear();
    std::cout.flush();
    std::this_thread::sleep_for(kFollowPoll);
  }
  if (!pending.empty()) decoder.Line(pending);
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::optional<Options> options = parse_options(argc, argv);
  if (options && options->help) {
    std::cout << kHelp;
    return 0;
  }
  const bool from_stdin = options && (options->file.empty() || options->file == "-");
  if (!options || (options->follow && from_stdin)) {
    std::cerr << "logdecode: wrong arguments (--follow needs a FILE); see logdecode --help\n";
    return 2;
  }
  Decoder decoder(options->key);
  if (from_stdin) {
    decode(std::cin, decoder, false);
  } else {
    std::ifstream file(options->file, std::ios::binary);
    if (!file) {
      std::cerr << "logdecode: cannot open " << options->file << '\n';
      return 2;
    }
    decode(file, decoder, options->follow);
  }
  std::cout.flush();
  return decoder.failed() ? 1 : 0;
}
