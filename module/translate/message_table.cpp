/*
 * Keeps one table of texts for the whole module, built in first and then overlaid from the
 * language file. LoadMessageTable fills a new table aside and puts it in place as its last step;
 * Messages makes a built-in one when none is there. A reference taken from Messages points into
 * the current table, so it must not be kept across LoadMessageTable or FreeMessageTable.
 */
#include "module/translate/message_table.h"

#include <memory>
#include <span>

#include "module/base/run_folder_paths.h"
#include "module/translate/language_files.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"

namespace norv {
namespace {

// A static inside a function is made at the first call, so users do not depend on the order in
// which global objects are initialised.
std::unique_ptr<MessageTable>& Loaded() {
  static std::unique_ptr<MessageTable> table;
  return table;
}

// The group's size decides which keys are asked for: an empty row reads nothing, and keys past its
// end are ignored. Each entry's present text is passed as the default.
void ReadGroup(const ini::CustomIniFile& lang, std::span<std::string> group,
               const std::string& section) {
  for (size_t i = 0; i < group.size(); ++i) {
    group[i] = lang.ReadString(section, MessageKey(static_cast<int>(i)), group[i]);
  }
}

}  // namespace

std::string ProgressCaptionsSection(int row) {
  return "ProgressCaptions" + std::to_string(row);
}

std::string MessageKey(int index) {
  std::string key = std::to_string(index);
  // Pads 7 to "007". The size test also keeps 3 - key.size(), which is unsigned, from wrapping for
  // numbers of more than three digits.
  if (key.size() < 3) key.insert(0, 3 - key.size(), '0');
  return key;
}

MessageTable BuiltInMessages() {
  MessageTable t;
  t.Errors[1] = "Select objects!";
  t.Errors[6] = "Error CMX Export!!!";
  t.Errors[19] = "Select plotter";
  t.Errors[22] = "Objects shifted!";
  t.Errors[23] = "Unable to output";
  t.Errors[24] = "Wrong Plotter name";
  t.Errors[25] = "WinAPI error";
  t.Errors[26] = "ERROR";
  t.Errors[29] = "Lost object not in curves";
  t.Errors[30] = "The job is larger than the media";

  t.ButtonCaptions[0] = "Yes";
  t.ButtonCaptions[1] = "No";
  t.ButtonCaptions[2] = "OK";
  t.ButtonCaptions[3] = "Cancel";
  t.ButtonCaptions[6] = "Stop";
  t.ButtonCaptions[7] = "Continue";

  t.Units[0] = "mm";
  t.Units[1] = "M";
  t.Units[2] = "inch";
  t.Units[8] = "h";
  t.Units[9] = "m";
  t.Units[10] = "s";

  // The position is the key number, so the empty strings must stay: they hold "Sheet" at 10 and
  // "First point by angle" at 12. A caption added at the end also makes its key readable from the
  // file.
  t.ProgressCaptions[1] = {
      "Loading Job file",
      "Processing data",
      "Smoothing",
      "Sorting",
      "Making PLT file",
      "Printing",
      "Done",
      "Object size",
      "Enter profile name",
      "",
      "Sheet",
      "",
      "First point by angle",
      "First Point by Distance",
      "Sort",
      "Sort optimal",
      "Sort block",
      "Roll before start",
      "Draw points",
      "Poll down",
      " Mark plotted",
      "Close",
      "Color",
      "Width",
      "Height",
      "Subpath count",
  };
  t.ProgressCaptions[5] = {"Checking...", "Loading data", "Processing Data", "Common Time",
                           "PU/PD"};
  // The row needs its 11 entries before index 10 can be written; the ten blank ones can still be
  // filled from the file.
  t.ProgressCaptions[9].assign(11, "");
  t.ProgressCaptions[9][10] = "Changes will be done after next function launch.";
  return t;
}

const MessageTable& Messages() {
  if (!Loaded()) Loaded() = std::make_unique<MessageTable>(BuiltInMessages());
  return *Loaded();
}

void LoadMessageTable() {
  auto table = std::make_unique<MessageTable>(BuiltInMessages());
  try {
    // Read once: the file does not change while the table is built from it.
    const ini::MemIniFile lang(LanguageFilePath(kLangAiIni));
    ReadGroup(lang, table->Errors, "Errors");
    ReadGroup(lang, table->ButtonCaptions, "ButtonCapAItions");
    ReadGroup(lang, table->Units, "Units");
    ReadGroup(lang, table->Functions, "Functions");
    for (size_t row = 0; row < table->ProgressCaptions.size(); ++row) {
      ReadGroup(lang, table->ProgressCaptions[row], ProgressCaptionsSection(static_cast<int>(row)));
    }
  } catch (const std::exception&) {
    // No run folder to read from: what was read so far stays, the rest is built in.
  }
  // Destroys the former table, and with it every string a caller still refers to.
  Loaded() = std::move(table);
}

void FreeMessageTable() {
  Loaded().reset();
}

}  // namespace norv
