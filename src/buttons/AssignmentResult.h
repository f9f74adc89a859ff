#pragma once

#include <string>

namespace orbeko {

// What the assignment dialog hands back to the button settings page when it is confirmed.
struct AssignmentResult {
  // The kind of a chosen function.
  enum Kind : int {
    kPlain = 0,       // a catalogue function; value is its code
    kCombo = 5,       // a key combination; value is its combination code
    kMacro = 6,       // a library macro; value is its id
    kAdvanced = 19,   // a PC-side action; value is its action tag
    kDisabled = 121,  // the button does nothing
  };
  // The row of an advanced action.
  enum ActionIndex : int { kSound = 0, kProgram = 1, kFile = 2, kFolder = 3 };

  int buttonIndex = 0;  // 0..7, set before the dialog opens
  int value = 0;        // 0: nothing chosen
  int kind = kPlain;
  int actionIndex = 0;  // kAdvanced only
  std::string path;     // kAdvanced only, UTF-8; stored cut to 259 UTF-16 units
};

}  // namespace orbeko
