// make_release: writes the update list of a release folder for the launcher, after packing
// product.zip and third_party.zip when asked. See release_builder.h for the rules.
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "release_builder.h"
#include "release_error.h"
#include "release_names.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/string_helper.h"

namespace {

// Goes to standard error when the arguments are wrong, and to standard output ahead of kHelp for
// --help. A new option needs a branch in parse as well as its place here and in kHelp.
constexpr char kUsage[] =
    "usage: make_release --base-url URL [--tp-dir NAME] [--pack-product DIR] [--pack-third-party DIR]\n"
    "                    [--list PATH] [--sign-key PEM --version N --channel NAME [--expires-in DAYS]]\n"
    "                    RELEASE_DIR\n";

// Starts with an empty line because main prints it directly after kUsage. The default values it
// names are not set in parse, which leaves an option that was not given as ReleaseOptions
// initializes it.
constexpr char kHelp[] =
    "\n"
    "Writes the update list the launcher reads for the files of RELEASE_DIR, the folder the update\n"
    "service serves: every regular file below it is one item (name with \"\\\" between folders, size,\n"
    "upper-case MD5, lower-case SHA-256, URL), sorted by name. The list goes to a temporary file\n"
    "first and replaces the old one whole.\n"
    "\n"
    "  --base-url URL          where RELEASE_DIR is served (http:// or https://); each item's URL is\n"
    "                          URL + its path below RELEASE_DIR, each name percent-encoded\n"
    "  --tp-dir NAME           a folder inside RELEASE_DIR holding the TP components: its files are\n"
    "                          TP items, named from that folder on\n"
    "  --pack-product DIR      packs the contents of DIR into RELEASE_DIR/product.zip first\n"
    "  --pack-third-party DIR  packs the contents of DIR into RELEASE_DIR/third_party.zip first\n"
    "                          (third_party.zip is always a TP item)\n"
    "  --list PATH             where the list goes (default RELEASE_DIR/update.xml; never listed)\n"
    "  --sign-key PEM          signs the list with this Ed25519 private key (openssl genpkey\n"
    "                          -algorithm ed25519 -out key.pem) into <list>.sig, and prints the\n"
    "                          public key a deployment pins (VEXA_UPDATE_LIST_KEY)\n"
    "  --version N             the release's build number, as the version service announces it\n"
    "  --channel NAME          the base channel the release is for\n"
    "  --expires-in DAYS       how many days the list may be taken (default 30)\n"
    "                          The three go on the list's root and are signed with it: a launcher\n"
    "                          that pins the key refuses a signed list without them, for another\n"
    "                          release or channel, or once expired. --sign-key needs the first two.\n"
    "  --help                  this text\n"
    "\n"
    "Nothing is written when a file would not reach the launcher: a symbolic link, an empty file,\n"
    "a name with \"\\\", a control character or one of < > : \" | ? *, a name that is not UTF-8, or two\n"
    "names that differ only in letter case.\n"
    "\n"
    "Example:\n"
    "  make_release --base-url https://updates.example.com/3.0.0.1849/ --tp-dir tp \\\n"
    "      --pack-product build/product --pack-third-party build/tp_package release/\n"
    "  writes release/product.zip, release/third_party.zip and release/update.xml, listing\n"
    "  every file of release/ (those below release/tp/ as TP items).\n"
    "\n"
    "Exit status: 0 written, 1 an I/O failure, 2 bad usage or a refused release.\n";

// The largest 32-bit signed integer, 2147483647, so an accepted version fits an int.
constexpr int kMaxVersion = 0x7fffffff;
// Ten years of 365 days.
constexpr int kMaxDays = 3650;

// A whole decimal number from 1 to `most`; nothing for anything else.
std::optional<int> positive(const std::string& text, int most) {
  const std::optional<int> number = strict_decimal<int>(text);
  // The range check also turns away 0: with a most of 3650, "1" and "3650" pass, while "0" and
  // "3651" give nothing, which makes parse refuse the whole command line.
  return number && *number >= 1 && *number <= most ? number : std::nullopt;
}

// The options, or nothing after printing why not.
std::optional<release::ReleaseOptions> parse(const std::vector<std::string_view>& args) {
  // Each option is checked by itself; parse does not look at combinations, such as --sign-key
  // without --version. When an option is repeated, the last one wins.
  release::ReleaseOptions options;
  std::vector<std::string_view> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> value;
    // Splits at the first "=", so "--channel=a=b" gives the name --channel and the value "a=b". An
    // argument without leading dashes is left whole, so a release folder may have "=" in its name.
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    // Gives the value after "=" if there was one, else consumes the next argument by moving i, so
    // the loop does not see it again. The next argument is taken whatever it looks like: "--list
    // --help" sets the list to "--help". At the end of the arguments it gives nothing.
    const auto take = [&]() -> std::optional<std::string> {
      if (value) return std::string(*value);
      if (i + 1 < args.size()) return std::string(args[++i]);
      return std::nullopt;
    };
    // In the chain below, take() runs only after the name has matched, so an argument is consumed
    // at most once. An option whose value is missing or not accepted matches no later branch and
    // ends in the final else, as an unknown option does. A single leading dash does not make an
    // option: "-x" counts as positional.
    std::optional<std::string> taken;
    std::optional<int> number;
    if (arg == "--base-url" && (taken = take()))
      options.base_url = *taken;
    else if (arg == "--tp-dir" && (taken = take()))
      options.tp_dir = *taken;
    else if (arg == "--pack-product" && (taken = take()) && !taken->empty())
      options.pack_product = *taken;
    else if (arg == "--pack-third-party" && (taken = take()) && !taken->empty())
      options.pack_third_party = *taken;
    else if (arg == "--list" && (taken = take()) && !taken->empty())
      options.list = *taken;
    else if (arg == "--sign-key" && (taken = take()) && !taken->empty())
      options.sign_key = *taken;
    else if (arg == "--version" && (taken = take()) && (number = positive(*taken, kMaxVersion)))
      options.version = *number;
    else if (arg == "--channel" && (taken = take()) && !taken->empty())
      options.channel = *taken;
    else if (arg == "--expires-in" && (taken = take()) && (number = positive(*taken, kMaxDays)))
      options.expires_in_days = *number;
    else if (!arg.starts_with("--") && !value)
      positional.push_back(arg);
    else
      return std::nullopt;
  }
  // Exactly one release folder is required. An empty --base-url passes the chain above and is
  // turned away here.
  if (positional.size() != 1 || positional[0].empty() || options.base_url.empty()) return std::nullopt;
  options.release_dir = std::string(positional[0]);
  return options;
}

void print(const release::ReleaseResult& result) {
  // Summed in 64 bits, as a release may hold more than 4 GB.
  std::uint64_t total = 0;
  for (const release::ReleaseItem& item : result.items) {
    std::printf("TP %d %12" PRIu64 "  %s\n", item.tp, item.size, item.name.c_str());
    total += item.size;
  }
  std::printf("%zu items, %" PRIu64 " bytes: %s\n", result.items.size(), total,
              release::printable(release::utf8_name(result.list)).c_str());
  // Empty when the list was not signed; the public key is then not printed either.
  if (!result.signature.empty())
    std::printf("signed: %s (public key %s)\n", release::printable(release::utf8_name(result.signature)).c_str(),
                result.public_key.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // The views point into argv, which lasts as long as the program, so parse can keep them without
  // copying.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Help is recognized only as the sole argument; next to others, --help is unknown to parse and
  // leads to the usage message with status 2.
  if (args.size() == 1 && args[0] == "--help") {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  const std::optional<release::ReleaseOptions> options = parse(args);
  if (!options) {
    std::fprintf(stderr, "%s(make_release --help tells more)\n", kUsage);
    return release::kRefused;
  }
  // The library setup is inside the try as well, so an exception from it also ends in a message
  // and an exit status.
  try {
    http_helper::global_init();
    // Prints only after make_release has returned, so a release that fails leaves nothing on
    // standard output.
    print(release::make_release(*options));
    return 0;
  } catch (const release::ReleaseError& error) {
    // A ReleaseError brings its own exit status, which lets a refused release and an I/O failure
    // end differently.
    std::fprintf(stderr, "make_release: %s\n", error.what());
    return error.exit_status();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_release: %s\n", error.what());
    // Any other standard exception counts as an I/O failure, for example a std::runtime_error like
    // those ListSigner throws when OpenSSL fails.
    return release::kIoFailure;
  }
}
