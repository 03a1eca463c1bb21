#pragma once

#include <QStringList>

#include <cstdio>

namespace pryx::sets {

// Exit codes of the tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs one command line (without the program name); writes results to `out`
// and messages to `err`, returns the exit code.
int RunCommand(const QStringList &arguments, std::FILE *out, std::FILE *err);

QString UsageText();

// A name or description as `list` prints it: control characters as C escapes
// the way ls -b shows them (\t, \n, \033, ...), a backslash doubled, so that
// every set is one line and nothing reaches the terminal as a command.
QString EscapedForListing(const QString &text);

} // namespace pryx::sets
