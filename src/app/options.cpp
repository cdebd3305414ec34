// Parsing the command line.
#include "app/options.h"

#include <charconv>
#include <cmath>

namespace orvane {
namespace {

bool ParseSeconds(const std::string& text, double& seconds) {
  const char* end = text.data() + text.size();
  auto [last, error] = std::from_chars(text.data(), end, seconds);
  return error == std::errc() && last == end && std::isfinite(seconds) && seconds > 0;
}

}  // namespace

OptionsResult ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool front_end_given = false;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) return false;
      out = arguments[++i];
      return true;
    };
    std::string text;
    if (argument == "-h" || argument == "--help") {
      options.show_help = true;
    } else if (argument == "-C") {
      if (!value(options.working_folder)) return {std::nullopt, "-C needs a folder"};
    } else if (argument == "--front-end") {
      if (!value(text)) return {std::nullopt, "--front-end needs terminal, window or headless"};
      front_end_given = true;
      if (text == "terminal") {
        options.front_end = FrontEndKind::kTerminal;
      } else if (text == "window") {
        options.front_end = FrontEndKind::kWindow;
      } else if (text == "headless") {
        options.front_end = FrontEndKind::kHeadless;
      } else {
        return {std::nullopt, "unknown front-end '" + text + "' (terminal, window or headless)"};
      }
    } else if (argument == "--machine") {
      if (!value(text)) return {std::nullopt, "--machine needs sim or ports"};
      if (text == "sim") {
        options.machine = MachineKind::kSimulated;
      } else if (text == "ports") {
        options.machine = MachineKind::kPorts;
      } else {
        return {std::nullopt, "unknown machine '" + text + "' (sim or ports)"};
      }
    } else if (argument == "--keys") {
      if (!value(options.keys_file))
        return {std::nullopt, "--keys needs a file (or - for standard input)"};
    } else if (argument == "--screens") {
      if (!value(options.screens_file)) return {std::nullopt, "--screens needs a file"};
    } else if (argument == "--max-time") {
      if (!value(text) || !ParseSeconds(text, options.max_machine_seconds)) {
        return {std::nullopt, "--max-time needs a number of seconds above 0"};
      }
    } else if (argument.size() > 1 && argument.front() == '-') {
      return {std::nullopt, "unknown option '" + argument + "'"};
    } else {
      names.push_back(argument);
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) options.argument_text += ' ';
    options.argument_text += names[i];
  }
  if (options.show_help) return {options, {}};
  if (!options.keys_file.empty() && !front_end_given) options.front_end = FrontEndKind::kHeadless;
  if (options.front_end == FrontEndKind::kHeadless && options.keys_file.empty()) {
    return {std::nullopt, "the headless front-end needs --keys FILE"};
  }
  if (options.front_end != FrontEndKind::kHeadless &&
      (!options.keys_file.empty() || !options.screens_file.empty())) {
    return {std::nullopt, "--keys and --screens belong to the headless front-end"};
  }
  return {options, {}};
}

std::string UsageText(const std::string& program_name) {
  return "usage: " + program_name +
         " [PROJECT] [-C DIR] [--front-end terminal|window|headless]\n"
         "       [--machine sim|ports] [--keys FILE] [--screens FILE] [--max-time SECONDS]\n"
         "\n"
         "  PROJECT            a project to load at start-up (PART1 or PART1.PRJ)\n"
         "  -C DIR             work in DIR (settings file orvn.def and the projects)\n"
         "  --front-end KIND   terminal (default), window, or headless (scripted)\n"
         "  --machine KIND     sim: the simulated lathe (default); ports: the real card\n"
         "  --keys FILE        headless: the key script to type (- for standard input)\n"
         "  --screens FILE     headless: where screen dumps go (standard output by default)\n"
         "  --max-time SECONDS headless: machine time after which the run stops with status 3\n";
}

}  // namespace orvane
