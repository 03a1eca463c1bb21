#pragma once
// The CSV commands of the tool: question sets from and to spreadsheets.
#include <QStringList>

#include <cstdio>

namespace pryx::sets {

// import-csv IN.csv OUT.TQ2 [--description TEXT]: reads the CSV and, when it
// holds a whole set without a problem, writes it as a set file. Every problem
// is printed with its row and column, and then nothing is written.
// Returns the exit code, or -1 when the arguments do not fit the command.
int ImportCsv(const QStringList &arguments, std::FILE *err);

// export-csv IN.TQ2 OUT.csv: writes the set file's set as CSV.
// Returns the exit code, or -1 when the arguments do not fit the command.
int ExportCsv(const QStringList &arguments, std::FILE *err);

} // namespace pryx::sets
