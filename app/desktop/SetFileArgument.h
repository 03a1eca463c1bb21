#pragma once
// A question set named on the command line, as a file manager names the file
// the host double-clicked: a set to select in the list, a set of the older
// format to open in the editor, or a file the game cannot open, with the
// message that says why.
#include <QString>

namespace pryx {

struct SetFileArgument {
    enum Kind { Playable, OlderFormat, Refused };
    Kind kind = Refused;
    QString path;    // absolute
    QString problem; // Refused: the message for the host
};

// Reads the file once (an ordinary file only, never blocking on a pipe or a
// device): a ".TQA" name is of the older format when it holds any key of a
// set; any other name is a set when the catalogue would list it (it has a
// description). A relative name is taken from the working folder.
SetFileArgument CheckSetFileArgument(const QString &argument);

} // namespace pryx
