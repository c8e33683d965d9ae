#include "config/config_screen.h"

#include <array>
#include <cstdint>
#include <string>

#include "colour/bbs_codes.h"
#include "config/colour_config.h"
#include "config/exit_save.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "screen/key.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "shell/conventions.h"

namespace kv::config {
namespace {

using shell::Settings;

constexpr std::string_view kMarker = "\xFE";  // the small square of code page 437

// Colours by PC number.
constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kRed = 4, kLightGrey = 7, kLightGreen = 10,
              kYellow = 14, kWhite = 15;

struct MenuItem {
  int row;
  std::string_view caption;
  std::string_view help;
  int setting;  // the setting shown and edited in place, 0 for none
};

constexpr std::array<MenuItem, 6> kMenu = {{
    {5, "Sysop Name/BBS Name", "Enter the Sysop Name or BBS Name your bulletins are to show",
     shell::kSysopName},
    {9, "Path to Terra Vorn Directory",
     "Enter the FULL Path to your Terra Vorn Directory (ie: C:\\BBS\\TVRN\\)",
     shell::kGameDirectory},
    {11, "Bulletin Selection", "You can select ASCII, ANSI, BBS CODED, or a combination of them",
     0},
    {13, "BBS Code Set Selection", "Choose which BBS Code Set to use in CODED Bulletins", 0},
    {15, "Color Configuration", "Press [ENTER] to Re-Configure ANSI Bulletin Colors", 0},
    {17, "Exit Configuration", "Press [ENTER] to end and Save Configuration", 0},
}};
constexpr int kBulletinItem = 2, kCodeSetItem = 3, kColourItem = 4, kExitItem = 5;

// The configuration screens write through the console, as the field editor does.
void WriteAt(screen::Screen& screen, int row, int column, std::string_view text, int foreground,
             int background) {
  platform::ConsoleGoto(screen.grid, row, column);
  platform::ConsoleSetColour(screen.grid, foreground, background);
  platform::ConsoleWrite(screen.grid, text);
}

using screen::Key;
namespace keys = screen::keys;

bool IsForward(Key key) {
  return key == keys::kDown || key == keys::kRight || key == keys::kTab;
}
bool IsBackward(Key key) {
  return key == keys::kUp || key == keys::kLeft || key == keys::kShiftTab;
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// A value field: the text cut or padded to the field's width.
void ShowValue(screen::Screen& screen, int row, int column, int width, const std::string& text) {
  WriteAt(screen, row, column, shell::FitText(text, static_cast<std::size_t>(width)), kLightGreen,
          kBlack);
}

int ValueColumn(const MenuItem& item) {
  return 5 + static_cast<int>(item.caption.size());
}
int ValueWidth(const MenuItem& item) {
  return 70 - static_cast<int>(item.caption.size());
}

void ShowHelpLine(screen::Screen& screen, const MenuItem& item) {
  const double half = (70.0 - static_cast<double>(item.help.size())) / 2.0;
  const std::size_t blanks = static_cast<std::size_t>(shell::RoundHalfEven(half));
  std::string line(blanks, ' ');
  line += item.help;
  line.append(blanks, ' ');
  WriteAt(screen, 21, 4, line, kWhite, kBlue);
}

// ---- Bulletin types and file names ----

struct FlavourBlock {
  int row;  // the label row; "Rank:" and "Info:" follow on the next two
  std::string_view label;
  int rankSetting;
  int infoSetting;
};

constexpr std::array<FlavourBlock, 3> kFlavours = {{
    {5, "( ) ASCII    :", shell::kRankAsciiName, shell::kInfoAsciiName},
    {8, "( ) ANSI     :", shell::kRankAnsiName, shell::kInfoAnsiName},
    {11, "( ) BBS CODES:", shell::kRankCodedName, shell::kInfoCodedName},
}};

constexpr int kFileColumn = 14, kFileWidth = 60;

bool FlavourActive(const Settings& settings, int flavour) {
  const std::string& switches = settings.entry[shell::kFlavours];
  return static_cast<std::size_t>(flavour) < switches.size() && switches[flavour] == '1';
}

void ShowFlavourState(screen::Screen& screen, const Settings& settings, int flavour) {
  WriteAt(screen, kFlavours[flavour].row, 22,
          FlavourActive(settings, flavour) ? "Active  " : "Inactive", kYellow, kCyan);
}

void ShowFileName(screen::Screen& screen, const Settings& settings, int row, int setting) {
  ShowValue(screen, row, kFileColumn, kFileWidth, settings.entry[setting]);
}

void ToggleFlavour(screen::Screen& screen, Settings& settings, int flavour) {
  std::string& switches = settings.entry[shell::kFlavours];
  // A hand-edited switch setting that is too short: the missing switches count as off.
  if (switches.size() <= static_cast<std::size_t>(flavour)) {
    switches.resize(static_cast<std::size_t>(flavour) + 1, '0');
  }
  switches[flavour] = switches[flavour] == '0' ? '1' : '0';
  ShowFlavourState(screen, settings, flavour);
}

// Edits one file name of the flavour; an ASCII name is copied into blank ANSI and CODED names.
// Swappable by type only: the flavour, then the row and setting of its file name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void EditFileName(screen::Screen& screen, Settings& settings, int flavour, int row, int setting,
                  const std::array<int, 2>& copies) {
  bool insertMode = true;
  screen::EditField(screen, row, kFileColumn, kFileWidth, kLightGreen, kBlack,
                    settings.entry[setting], insertMode);
  if (flavour != 0) return;
  for (std::size_t other = 0; other < copies.size(); ++other) {
    const int target = copies[other];
    if (!IsBlank(settings.entry[target])) continue;
    settings.entry[target] = settings.entry[setting];
    ShowFileName(screen, settings, kFlavours[other + 1].row + (row - kFlavours[0].row), target);
  }
}

// ---- Code sets ----

constexpr int kCodeSetMarkerColumn = 28;

// The eleven settings used when there is no KOL-VANE.CFG.
Settings DefaultSettings() {
  Settings settings;
  settings.entry[shell::kSysopName] = std::string(PlaceholderName);
  settings.entry[shell::kUnusedLine] = "";
  settings.entry[shell::kGameDirectory] = "Path to your Terra Vorn files";
  settings.entry[shell::kFlavours] = "110";
  settings.entry[shell::kCodeSet] = "1";
  for (int k = shell::kRankAsciiName; k <= shell::kInfoCodedName; ++k) settings.entry[k] = " ";
  return settings;
}

// Settings 1 to 11 from lines 2 to 12 of KOL-VANE.CFG as they stand (setting 2 held empty), or
// the defaults when the file does not exist.
Settings StartingSettings(const platform::Drives& drives, bool sharedOpen) {
  if (!shell::ConfigFileExists(drives)) return DefaultSettings();
  Settings settings = shell::ReadSettings(drives, sharedOpen);
  settings.entry[shell::kUnusedLine].clear();
  return settings;
}

// The red backdrop, the top and bottom bars and the configuration window with its captions and
// the two values. Leaves the configuration window open.
void DrawMainScreen(screen::Screen& screen, const Settings& settings) {
  platform::ConsoleSetColour(screen.grid, kWhite, kRed);
  platform::ConsoleClear(screen.grid);
  WriteAt(screen, 1, 1, std::string(80, ' '), kBlack, kLightGrey);
  WriteAt(screen, 25, 1,
          "      Arrow Keys to move UP and DOWN, [ENTER] to Edit entry, [ESC] to Exit      ",
          kBlack, kLightGrey);

  screen::OpenWindow(screen, 3, 2, 19, 76, screen::TextAttr(kWhite, kBlue), screen::Border::Double,
                     screen::Shadow::Right, screen::Grow::Yes);
  screen::WindowTitle(screen, screen::TitlePosition::TopCentre, "Vek Kol-Vane Configuration");
  for (const MenuItem& item : kMenu) {
    WriteAt(screen, item.row, 4, item.caption, kWhite, kBlue);
    if (item.setting != 0) {
      ShowValue(screen, item.row, ValueColumn(item), ValueWidth(item),
                settings.entry[item.setting]);
    }
  }
}

// The bulletin types and file names pop-up; returns on Esc with its window removed.
void BulletinSelection(screen::Screen& screen, Settings& settings) {
  using screen::TextAttr;
  screen::OpenWindow(screen, 3, 5, 13, 70, TextAttr(kBlack, kCyan),
                     screen::Border::DoubleTopAndBottom, screen::Shadow::Right, screen::Grow::No);
  screen::WindowTitle(screen, screen::TitlePosition::TopCentre, "Bulletin Types and File Names");
  screen::WindowTitle(screen, screen::TitlePosition::BottomCentre,
                      "[SPACE] to toggle Active/Inactive, [ENTER] to Edit Filenames");
  for (int flavour = 0; flavour < 3; ++flavour) {
    const FlavourBlock& block = kFlavours[flavour];
    WriteAt(screen, block.row, 7, block.label, kBlack, kCyan);
    ShowFlavourState(screen, settings, flavour);
    WriteAt(screen, block.row + 1, 8, "Rank:", kBlue, kCyan);
    WriteAt(screen, block.row + 2, 8, "Info:", kBlue, kCyan);
    ShowFileName(screen, settings, block.row + 1, block.rankSetting);
    ShowFileName(screen, settings, block.row + 2, block.infoSetting);
  }

  int current = 0;
  for (;;) {
    WriteAt(screen, kFlavours[current].row, 8, kMarker, kYellow, kCyan);
    const Key key = screen::GetKey(screen);
    if (IsForward(key) || IsBackward(key)) {
      WriteAt(screen, kFlavours[current].row, 8, " ", kYellow, kCyan);
      current = (current + (IsForward(key) ? 1 : 2)) % 3;
    } else if (key == keys::kSpace) {
      ToggleFlavour(screen, settings, current);
    } else if (key == keys::kEnter) {
      WriteAt(screen, kFlavours[current].row, 8, " ", kYellow, kCyan);
      const FlavourBlock& block = kFlavours[current];
      EditFileName(screen, settings, current, block.row + 1, block.rankSetting,
                   {shell::kRankAnsiName, shell::kRankCodedName});
      EditFileName(screen, settings, current, block.row + 2, block.infoSetting,
                   {shell::kInfoAnsiName, shell::kInfoCodedName});
    } else if (key == keys::kEsc) {
      break;
    }
  }
  screen::RemoveWindow(screen);
}

// The code set box; returns on Enter or Esc with its window removed.
void CodeSetSelection(screen::Screen& screen, Settings& settings) {
  using screen::TextAttr;
  screen::OpenWindow(screen, 7, 25, 8, 25, TextAttr(kBlack, kCyan),
                     screen::Border::DoubleTopAndBottom, screen::Shadow::Right, screen::Grow::No);
  screen::WindowTitle(screen, screen::TitlePosition::TopCentre, "BBS Code Sets");
  for (int n = 1; n <= 4; ++n) {
    WriteAt(screen, 8 + n, 27, "( ) " + std::string(colour::CodeSetName(n)), kBlack, kCyan);
  }

  // A number outside 1 to 4 (a hand-edited file) has no row to mark: it stays as it is until a
  // move key picks a code set.
  const std::int64_t number =
      shell::RoundHalfEven(shell::LenientNumber(settings.entry[shell::kCodeSet]));
  int current = number >= 1 && number <= 4 ? static_cast<int>(number) : 0;
  for (;;) {
    if (current != 0) {
      WriteAt(screen, 8 + current, kCodeSetMarkerColumn, kMarker, kYellow, kCyan);
      settings.entry[shell::kCodeSet] = std::to_string(current);
    }
    const Key key = screen::GetKey(screen);
    if (IsForward(key)) {
      if (current != 0) WriteAt(screen, 8 + current, kCodeSetMarkerColumn, " ", kYellow, kCyan);
      current = current % 4 + 1;
    } else if (IsBackward(key)) {
      if (current != 0) WriteAt(screen, 8 + current, kCodeSetMarkerColumn, " ", kYellow, kCyan);
      current = current <= 1 ? 4 : current - 1;
    } else if (key == keys::kEnter || key == keys::kEsc) {
      break;
    }
  }
  screen::RemoveWindow(screen);
}

// The menu on the drawn main screen, until the exit dialog answers that the program is to end.
// The settings and the colour table are edited in place and saved from there.
void MenuLoop(screen::Screen& screen, const platform::Drives& drives, Settings& settings,
              colour::ColourTable& colours) {
  int current = 0;
  for (;;) {
    const MenuItem& item = kMenu[current];
    WriteAt(screen, item.row, 4, item.caption, kBlack, kLightGrey);
    ShowHelpLine(screen, item);

    const Key key = screen::GetKey(screen);
    if (key == keys::kDown || key == keys::kUp) {
      WriteAt(screen, item.row, 4, item.caption, kWhite, kBlue);
      const int step = key == keys::kDown ? 1 : static_cast<int>(kMenu.size()) - 1;
      current = (current + step) % static_cast<int>(kMenu.size());
    } else if (key == keys::kEsc) {
      if (ExitDialog(screen, drives, settings, colours)) return;
    } else if (key == keys::kEnter) {
      if (item.setting != 0) {
        WriteAt(screen, item.row, 4, item.caption, kWhite, kBlue);
        bool insertMode = true;
        screen::EditField(screen, item.row, ValueColumn(item), ValueWidth(item), kLightGreen,
                          kBlack, settings.entry[item.setting], insertMode);
      } else if (current == kBulletinItem) {
        BulletinSelection(screen, settings);
      } else if (current == kCodeSetItem) {
        CodeSetSelection(screen, settings);
      } else if (current == kColourItem) {
        screen::OpenWindow(screen, 1, 1, 25, 80, screen::TextAttr(kWhite, kBlack),
                           screen::Border::None, screen::Shadow::None, screen::Grow::No);
        ColourScreenState colourScreen;
        ColourConfiguration(screen, colourScreen, colours);
        screen::RemoveWindow(screen);
      } else if (current == kExitItem) {
        if (ExitDialog(screen, drives, settings, colours)) return;
      }
    }
  }
}

}  // namespace

void ConfigurationProgram(screen::Screen& screen, shell::Installation& installation) {
  installation.colourTable = shell::ReadColourTable(installation.drives, installation.sharedOpen);
  // Read here rather than by the entry, once the screen has started and the colour table is
  // read, so that a run without a terminal or with a short file reports the fault met first.
  installation.settings = StartingSettings(installation.drives, installation.sharedOpen);
  platform::ConsoleCursor(screen.grid, false, platform::CursorShape::LowBar);
  DrawMainScreen(screen, installation.settings);
  MenuLoop(screen, installation.drives, installation.settings, installation.colourTable);

  screen::RemoveWindow(screen);
  platform::ConsoleSetColour(screen.grid, kWhite, kBlue);
  platform::ConsoleClear(screen.grid);
  screen::PresentScreen(screen);
}

void RunConfiguration(screen::Screen& screen, shell::Installation& installation) {
  // A terminal of 80 x 24 shows it too, the key help line in sight (platform/terminal.h).
  constexpr platform::ShortTerminal kShortTerminal = platform::ShortTerminal::LastRows;
  if (!screen::StartScreen(screen, kShortTerminal)) {
    if (!platform::OnATerminal()) {
      const std::string size = "80 x " + std::to_string(platform::FewestRows(kShortTerminal));
      platform::WriteDiagnostic(platform::Severity::Error,
                                "kol-vane: the configuration program (-C) needs an interactive "
                                "terminal of at least " +
                                    size + " on standard input and output");
    } else {
      // A terminal after all: say what keeps the screen from it.
      platform::WriteDiagnostic(
          platform::Severity::Error,
          "kol-vane: -C cannot start: " + Printable(screen.terminal.WhyNoScreen()));
    }
    throw ProgramEnd{kExitUsage};
  }
  ConfigurationProgram(screen, installation);
}

}  // namespace kv::config
