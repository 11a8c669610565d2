#pragma once

class QLineEdit;
class QPlainTextEdit;

// Text columns hold at most 255 characters. A box bound to one takes no more as it is
// typed or pasted into, rather than the save refusing the whole entry afterwards.
namespace TextColumnLimit {

constexpr int Length = 255;

void apply(QLineEdit* box);
// A memo has no limit of its own: what goes beyond is taken back with a beep.
void apply(QPlainTextEdit* memo);

} // namespace TextColumnLimit
