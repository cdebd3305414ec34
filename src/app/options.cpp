// Parsing the command line.
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/ports/card_port_map.h"

namespace orvane {
namespace {

// Turns the command line into Options or a single error message. ParseOptions works in two stages:
// a loop stores each option and collects the other words, then checks on the whole set refuse
// combinations that do not belong together. The order of those checks matters, because import,
// gcode and verify each return from their own block, and the tests after a block rely on that
// command being gone. The small parsers above it demand that the whole text be a finite number,
// and this one also that it be above 0.
bool ParseSeconds(const std::string& text, double& seconds) {
  const char* end = text.data() + text.size();
  auto [last, error] = std::from_chars(text.data(), end, seconds);
  return error == std::errc() && last == end && std::isfinite(seconds) && seconds > 0;
}

// The whole text must be used up, so 1.5in fails, and so do an empty text, a leading space and a
// leading plus sign, which from_chars does not take. The words inf and nan do parse, and isfinite
// turns them away. Zero and negative numbers pass.
bool ParseNumber(std::string_view part, double& value) {
  const char* end = part.data() + part.size();
  auto [last, error] = std::from_chars(part.data(), end, value);
  return error == std::errc() && last == end && std::isfinite(value);
}

// Two numbers "X,Z" of inches or steps per second.
bool ParsePair(const std::string& text, double& first, double& second) {
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  // Split at the first comma, so 1,2,3 leaves 2,3 as the second number, which fails. When the
  // second part is bad, first has already been written, so a caller must not use either number
  // after false.
  return ParseNumber(std::string_view(text).substr(0, comma), first) &&
         ParseNumber(std::string_view(text).substr(comma + 1), second);
}

// The faults --sim-fault gives the simulated lathe, by name.
bool AddSimFault(const std::string& name, SimFaults& faults) {
  // Each name adds to what is already set, so repeating --sim-fault combines faults: x-home-open
  // followed by z-home-open leaves both switch bits on. The X home switch is the positive limit
  // and the Z home switch the negative one.
  if (name == "x-home-open") {
    faults.open_switches |= kXPositiveLimitBit;
  } else if (name == "z-home-open") {
    faults.open_switches |= kZNegativeLimitBit;
  } else if (name == "timer-stuck") {
    faults.timer_stuck = true;
  } else if (name == "lose-steps") {
    faults.lose_steps = true;
  } else if (name == "crash") {
    faults.crash = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The result holds either options or an error. The first mistake ends the parsing, and values
// stored up to then are dropped with the local options.
OptionsResult ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  // The front_end field cannot show whether it was typed or is just the default. The checks below
  // need to know, since a command refuses --front-end terminal although that is the default.
  bool front_end_given = false;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Fetches the value after an option and moves i past it, so the loop does not see it again. It
    // fails only at the end of the list. The value is taken whatever it looks like, which lets
    // --keys - and --axis-y -0.5 work, but also makes --keys --realtime read a file called
    // --realtime.
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) return false;
      out = arguments[++i];
      return true;
    };
    std::string text;
    if (argument == "-h" || argument == "--help") {
      // Only noted here: the loop goes on, so an unknown option later on the line is still
      // reported instead of the help.
      options.show_help = true;
    } else if (argument == "--version") {
      options.show_version = true;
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
    } else if (argument == "--machine-log") {
      if (!value(options.machine_log_file)) return {std::nullopt, "--machine-log needs a file"};
    } else if (argument == "--max-time") {
      // A failed parse may leave the field changed, which does no harm because the options are not
      // returned.
      if (!value(text) || !ParseSeconds(text, options.max_machine_seconds)) {
        return {std::nullopt, "--max-time needs a number of seconds above 0"};
      }
    } else if (argument == "--sim-start" || argument == "--sim-top-rate" ||
               argument == "--sim-travel") {
      // The three options share one parser and differ in where the pair goes. With --sim-top-rate
      // 3000,4000 the X limit becomes 3000 steps per second and the Z limit 4000.
      double x = 0, z = 0;
      if (!value(text) || !ParsePair(text, x, z)) {
        return {std::nullopt, argument + " needs two numbers X,Z"};
      }
      if (argument == "--sim-start") {
        options.sim.start = CarriageStart{x, z};
      } else if (argument == "--sim-top-rate") {
        options.sim.x_top_rate_steps_per_second = x;
        options.sim.z_top_rate_steps_per_second = z;
      } else {
        options.sim.x_travel_end_inches = x;
        options.sim.z_travel_end_inches = z;
      }
    } else if (argument == "--sim-time") {
      if (!value(text) || (text != "real" && text != "virtual")) {
        return {std::nullopt, "--sim-time needs real or virtual"};
      }
      // Either word sets the optional, so real typed out differs from no option at all. Whether
      // the front-end can give that time is decided later, by SimulatedTimeProblem.
      options.sim_virtual_time = text == "virtual";
    } else if (argument == "--settings") {
      if (!value(options.settings_file)) return {std::nullopt, "--settings needs a file"};
    } else if (argument == "--picture") {
      if (!value(options.picture_file)) return {std::nullopt, "--picture needs a file"};
    } else if (argument == "--report") {
      if (!value(options.report_file)) return {std::nullopt, "--report needs a file"};
    } else if (argument == "--output") {
      if (!value(options.output_file)) return {std::nullopt, "--output needs a file"};
    } else if (argument == "--dialect") {
      if (!value(text) || (text != kLinuxCncDialect && text != kGrblDialect)) {
        return {std::nullopt, "--dialect needs linuxcnc or grbl"};
      }
      // Kept beside the dialect because linuxcnc is also the default: without the flag, --dialect
      // linuxcnc could not be refused where it does not belong.
      options.dialect_given = true;
      options.gcode_dialect = text == kGrblDialect ? GcodeDialect::kGrbl : GcodeDialect::kLinuxCnc;
    } else if (argument == "--units") {
      if (!value(text) || (text != "in" && text != "mm")) {
        return {std::nullopt, "--units needs in or mm"};
      }
      options.import_units = text == "mm" ? ImportUnits::kMillimetres : ImportUnits::kInches;
    } else if (argument == "--stock") {
      double diameter = 0;
      // ParseSeconds serves here for its rule, a finite number above 0, not for its unit.
      if (!value(text) || !ParseSeconds(text, diameter)) {
        return {std::nullopt, "--stock needs a diameter in inches above 0"};
      }
      options.import_stock_inches = diameter;
    } else if (argument == "--force") {
      options.import_force = true;
    } else if (argument == "--layer") {
      // An empty layer stands for every layer in the import request, so an empty name is refused
      // rather than silently reading the whole drawing.
      if (!value(options.import_layer) || options.import_layer.empty()) {
        return {std::nullopt, "--layer needs a layer name"};
      }
    } else if (argument == "--axis-y" || argument == "--z-offset") {
      // Parsed into a local first, so the optional is set by a good number alone. That keeps an
      // explicit 0 apart from an option not given: --z-offset 0 overrides the settings' default.
      double number = 0;
      if (!value(text) || !ParseNumber(text, number)) {
        return {std::nullopt, argument + " needs a number"};
      }
      (argument == "--axis-y" ? options.import_axis_y : options.import_z_offset) = number;
    } else if (argument == "--title") {
      // One line of the project file holds it.
      const auto control = [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7f; };
      // The cast to unsigned char keeps bytes from 0x80 up from counting as negative, so accented
      // letters in UTF-8 pass. Tabs and line breaks are refused; an empty title is accepted.
      if (!value(text) || std::any_of(text.begin(), text.end(), control)) {
        return {std::nullopt, "--title needs a text on one line"};
      }
      options.import_title = text;
    } else if (argument == "--sim-fault") {
      if (!value(text) || !AddSimFault(text, options.sim.faults)) {
        return {std::nullopt,
                "--sim-fault needs x-home-open, z-home-open, timer-stuck, lose-steps or crash"};
      }
    } else if (argument == "--realtime") {
      options.realtime = true;
    } else if (argument == "--sim-rate") {
      if (!value(text) || !ParseSeconds(text, options.sim_rate)) {
        return {std::nullopt, "--sim-rate needs a factor above 0"};
      }
    } else if (argument.size() > 1 && argument.front() == '-') {
      // A lone - is not taken for an option and falls through to the names.
      return {std::nullopt, "unknown option '" + argument + "'"};
    } else {
      // Names are only collected here. The command word is looked for after the loop, so options
      // may stand in front of it, as in --output part.ngc gcode PART1.
      names.push_back(argument);
    }
  }
  // The word verify or gcode in front of the project names the command.
  std::size_t first_name = 0;
  // Only the first name can be a command. In verify gcode the second word is the project's name,
  // and a project that shares a command's name cannot come first on its own.
  if (!names.empty() && names.front() == kVerifyCommand) {
    options.verify = true;
    first_name = 1;
  } else if (!names.empty() && names.front() == kGcodeCommand) {
    options.gcode = true;
    first_name = 1;
  } else if (!names.empty() && names.front() == kImportCommand) {
    options.import = true;
    first_name = 1;
  }
  for (std::size_t i = first_name; i < names.size(); ++i) {
    // The names are joined with single spaces, so a file name with a space in it works without
    // quotes: import my part.dxf gives my part.dxf. first_name steps over the command word and
    // keeps a space from leading the text.
    if (i > first_name) options.argument_text += ' ';
    options.argument_text += names[i];
  }
  // Help and version return ahead of the checks on combinations, so --help works on a line that
  // would otherwise be refused, for example one with --realtime and verify.
  if (options.show_help || options.show_version) return {options, {}};
  if (options.realtime) {
    if (options.verify || options.gcode || options.import) {
      return {std::nullopt,
              "--realtime paces a machine in real time: verify, gcode and import run none"};
    }
    // A key script counts as virtual time by itself, because front_end is switched to headless
    // only near the end of this function. So --realtime --keys run.txt is caught here while
    // front_end still says terminal.
    const bool virtual_time = !options.keys_file.empty() ||
                              options.front_end == FrontEndKind::kHeadless ||
                              options.sim_virtual_time.value_or(false);
    // The test covers the simulated lathe alone; with --machine ports the option passes, and
    // RealtimeWanted is true for that machine anyway.
    if (options.machine == MachineKind::kSimulated && virtual_time) {
      return {std::nullopt,
              "--realtime needs the simulated lathe in real time: a scripted run or "
              "--sim-time virtual keeps machine time virtual"};
    }
  }
  // An optional counts as true when it holds a value, whatever the value, so --axis-y 0 is seen as
  // given. A new import option has to be added here too, or the other commands would accept it
  // without a word.
  const bool import_option_given = options.import_units || options.import_stock_inches ||
                                   options.import_force || !options.import_layer.empty() ||
                                   options.import_axis_y || options.import_z_offset ||
                                   options.import_title;
  // Import is settled first, since it accepts --output and --settings, which tests further down
  // refuse. An argument text must be there because it is the drawing's path.
  if (options.import) {
    if (options.argument_text.empty()) return {std::nullopt, "import needs a DRAWING file"};
    if (options.machine != MachineKind::kSimulated || !options.keys_file.empty() ||
        !options.screens_file.empty() || front_end_given || !options.picture_file.empty() ||
        !options.report_file.empty() || options.dialect_given) {
      return {std::nullopt,
              "import takes no front-end, --machine, --keys, --screens, --picture, "
              "--report or --dialect"};
    }
    return {options, {}};
  }
  // Import has returned by now, so any of its options belongs to a line that is not an import.
  if (import_option_given)
    return {std::nullopt,
            "--layer, --units, --stock, --axis-y, --z-offset, --title and --force belong to "
            "import"};
  // This block must stay ahead of the tests for --output and --dialect, which gcode accepts. It
  // refuses --picture and --report itself, because its return skips the tests for them at the end.
  if (options.gcode) {
    if (options.argument_text.empty()) return {std::nullopt, "gcode needs a PROJECT file"};
    if (options.machine != MachineKind::kSimulated) {
      return {std::nullopt, "gcode runs on the simulated lathe only"};
    }
    if (!options.keys_file.empty() || !options.screens_file.empty() || front_end_given) {
      return {std::nullopt, "gcode takes no front-end, --keys or --screens"};
    }
    if (!options.picture_file.empty() || !options.report_file.empty()) {
      return {std::nullopt, "--picture and --report belong to verify"};
    }
    return {options, {}};
  }
  // Import and gcode are gone here, so an output file can only have come with verify or with an
  // interactive or scripted run, and neither uses it.
  if (!options.output_file.empty()) return {std::nullopt, "--output belongs to gcode and import"};
  if (options.dialect_given) return {std::nullopt, "--dialect belongs to gcode"};
  // Verify returns before the tests for --settings, --picture and --report, all of which it takes.
  // Moving those tests above this block would make verify refuse its own options.
  if (options.verify) {
    if (options.argument_text.empty()) return {std::nullopt, "verify needs a PROJECT file"};
    if (options.machine != MachineKind::kSimulated) {
      return {std::nullopt, "verify runs on the simulated lathe only"};
    }
    if (!options.keys_file.empty() || !options.screens_file.empty() || front_end_given) {
      return {std::nullopt, "verify takes no front-end, --keys or --screens"};
    }
    return {options, {}};
  }
  // From here on the line has no command word, so what is left to refuse is what belongs to the
  // commands.
  if (!options.settings_file.empty())
    return {std::nullopt, "--settings belongs to verify, gcode and import"};
  if (!options.picture_file.empty()) return {std::nullopt, "--picture belongs to verify"};
  if (!options.report_file.empty()) return {std::nullopt, "--report belongs to verify"};
  // A key script on its own implies the headless front-end. One typed by the user is left alone,
  // so --front-end window --keys run.txt keeps the window and is refused by the last test instead
  // of being switched.
  if (!options.keys_file.empty() && !front_end_given) options.front_end = FrontEndKind::kHeadless;
  // Comes after the switch above, so it catches a headless front-end asked for by name without a
  // script.
  if (options.front_end == FrontEndKind::kHeadless && options.keys_file.empty()) {
    return {std::nullopt, "the headless front-end needs --keys FILE"};
  }
  // This also stops --screens without --keys: nothing has switched the front-end, so it is still
  // the terminal or the window.
  if (options.front_end != FrontEndKind::kHeadless &&
      (!options.keys_file.empty() || !options.screens_file.empty())) {
    return {std::nullopt, "--keys and --screens belong to the headless front-end"};
  }
  return {options, {}};
}

// The statuses, defaults and file names in this text are typed out, not taken from the code. A
// change to kDefaultStockAllowanceInches, to an exit status or to the words ParseOptions accepts
// has to be repeated here by hand. The program name is put in once for each form of the command,
// so the four usage lines show it as it was called.
std::string UsageText(const std::string& program_name) {
  return "usage: " + program_name +
         " [PROJECT] [-C DIR] [--front-end terminal|window|headless]\n"
         "       [--machine sim|ports] [--machine-log FILE] [--keys FILE] [--screens FILE]\n"
         "       [--max-time SECONDS] [--realtime]\n"
         "       " +
         program_name +
         " verify PROJECT [--settings FILE] [--picture FILE]\n"
         "       [--report FILE]\n"
         "       " +
         program_name +
         " gcode PROJECT [--settings FILE] [--output FILE]\n"
         "       [--dialect linuxcnc|grbl]\n"
         "       " +
         program_name +
         " import DRAWING.dxf [--output NAME.PRJ] [--layer NAME]\n"
         "       [--units in|mm] [--stock DIAMETER] [--axis-y Y] [--z-offset Z]\n"
         "       [--title TEXT] [--force]\n"
         "\n"
         "  PROJECT            a project to load at start-up (PART1 or PART1.PRJ)\n"
         "  -C DIR             work in DIR (settings file orvn.def and the projects)\n"
         "  --front-end KIND   terminal (default), window, or headless (scripted)\n"
         "  --machine KIND     sim: the simulated lathe (default); ports: the real card\n"
         "  --machine-log FILE write a line per motion driver call and output-line change\n"
         "  --keys FILE        headless: the key script to type (- for standard input)\n"
         "  --screens FILE     headless: where screen dumps go (standard output by default)\n"
         "  --max-time SECONDS headless: machine time after which the run stops with status 3\n"
         "  --sim-start X,Z    simulated lathe: where the carriage starts (inches; default home)\n"
         "  --sim-top-rate X,Z simulated lathe: steps per second above which steps are lost\n"
         "                     (default 4000,4000)\n"
         "  --sim-travel X,Z   simulated lathe: the X- and Z+ ends of travel (inches)\n"
         "  --sim-time KIND    simulated lathe: real (terminal default) or virtual (headless)\n"
         "  --sim-rate FACTOR  simulated lathe in real time: how much faster than life\n"
         "  --realtime         simulated lathe in real time: lock memory and run the steps at\n"
         "                     real-time priority on one core (always tried with --machine ports)\n"
         "  --sim-fault NAME   simulated lathe: a fault to try the program on (repeatable):\n"
         "                     x-home-open, z-home-open (that home switch never closes),\n"
         "                     timer-stuck (the card's timer never runs out), lose-steps\n"
         "                     (the motors miss one pulse in 25), crash (for tests: the\n"
         "                     program crashes at the first step)\n"
         "  -h, --help         print this usage and stop\n"
         "  --version          print the program's name and version and stop\n"
         "\n"
         "  verify PROJECT     runs PROJECT on the simulated lathe in virtual time and reports\n"
         "                     how far the cut lies inside and outside the design (status 0\n"
         "                     within the tolerances, 1 outside them, 2 when it cannot run),\n"
         "                     the run's machine time and its number of moves\n"
         "  --settings FILE    verify: the settings file (default orvn.def of the folder)\n"
         "  --picture FILE     verify: write a PNG plot of the cut stock under the design\n"
         "                     line, with a strip of its deviation against the tolerances\n"
         "  --report FILE      verify: write the figures and the status as JSON\n"
         "\n"
         "  gcode PROJECT      runs PROJECT as verify does and writes every move of the run\n"
         "                     as G-code in part coordinates (status 0 written, 1 the run\n"
         "                     refused the design, 2 when it cannot run)\n"
         "  --settings FILE    gcode: the settings file, as for verify\n"
         "  --output FILE      gcode: write the program to FILE (standard output by default)\n"
         "  --dialect KIND     gcode: linuxcnc (default, radius mode G8) or grbl\n"
         "\n"
         "  import DRAWING     makes a project from the half profile in a DXF drawing (x along\n"
         "                     the part, y the radius), checks it and writes it in the working\n"
         "                     folder (status 0 written, 1 no usable profile or the check\n"
         "                     failed, 2 a bad command line or an unreadable drawing)\n"
         "  --output NAME      import: the project's name (default the drawing's)\n"
         "  --layer NAME       import: read only the entities on layer NAME\n"
         "  --units KIND       import: in or mm, instead of the drawing's $INSUNITS\n"
         "  --stock DIAMETER   import: the stock diameter (default the part's + 0.125 in)\n"
         "  --axis-y Y         import: the height of the spindle axis in the drawing\n"
         "                     (default 0, in the drawing's units)\n"
         "  --z-offset Z       import: the project's Z offset (default the settings' one)\n"
         "  --title TEXT       import: the project's title (default the drawing's name)\n"
         "  --force            import: replace an existing project, write one that fails\n"
         "                     the check\n";
}

// The literal and the macro stand side by side with no operator, so ORVANE_VERSION must expand to
// a quoted string; the compiler then joins the two. A bare number would not compile.
std::string VersionText() { return "orvane " ORVANE_VERSION; }

std::string TryHelpText(const std::string& program_name) {
  return "try '" + program_name + " --help' for the usage";
}

}  // namespace orvane
