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

} // namespace pryx::sets
