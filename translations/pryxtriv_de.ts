<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>PryxTriv</name>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>%1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>%1 is not a question set the game can read.</source>
        <translation>%1 ist kein Fragensatz, den das Spiel lesen kann.</translation>
    </message>
    <message>
        <source>--buzzers=PORT takes a port from 1 to 65535, not &quot;%1&quot;</source>
        <translation>--buzzers=PORT erwartet einen Port von 1 bis 65535, nicht „%1“</translation>
    </message>
    <message>
        <source>--language takes a language code such as de, fr or es, not &quot;%1&quot;</source>
        <translation>--language erwartet einen Sprachcode wie de, fr oder es, nicht „%1“</translation>
    </message>
    <message>
        <source>--language needs a language code such as de, fr or es</source>
        <translation>--language braucht einen Sprachcode wie de, fr oder es</translation>
    </message>
    <message>
        <source>only one set file can be opened, not &quot;%1&quot; as well</source>
        <translation>nur eine Fragensatz-Datei kann geöffnet werden, nicht auch noch „%1“</translation>
    </message>
    <message>
        <source>unknown argument &quot;%1&quot;</source>
        <translation>unbekanntes Argument „%1“</translation>
    </message>
    <message>
        <source>usage: PryxTriv [--buzzers[=PORT]] [--language CODE] [FILE]
  FILE              a question set (.TQ2) to select in the list, or a set
                    of the older format (.TQA) to open in the editor
  --buzzers[=PORT]  phones as buzzers: serve the buzzer page on the LAN
                    (port 8765 unless given)
  --language CODE   the language of the texts: de, fr, es or en; without it
                    PRYX_LANGUAGE, else the system&apos;s language
  -h, --help        show this text
</source>
        <translation>Aufruf: PryxTriv [--buzzers[=PORT]] [--language CODE] [FILE]
  FILE              ein Fragensatz (.TQ2), der in der Liste ausgewählt wird,
                    oder ein Satz im älteren Format (.TQA) für den Editor
  --buzzers[=PORT]  Handys als Buzzer: die Buzzer-Seite im LAN anbieten
                    (Port 8765, wenn keiner angegeben ist)
  --language CODE   die Sprache der Texte: de, fr, es oder en; ohne diese
                    Angabe PRYX_LANGUAGE, sonst die Sprache des Systems
  -h, --help        diesen Text zeigen
</translation>
    </message>
    <message>
        <source>%1 was not opened in the editor: the game that was resumed is on.</source>
        <translation>%1 wurde nicht im Editor geöffnet: Das fortgesetzte Spiel läuft.</translation>
    </message>
</context>
<context>
    <name>pryx::Translations</name>
    <message>
        <source>%1=&quot;%2&quot; is not a language code such as de, fr or es; the system&apos;s language is used.</source>
        <translation>%1=&quot;%2&quot; ist kein Sprachcode wie de, fr oder es; die Sprache des Systems wird verwendet.</translation>
    </message>
</context>
<context>
    <name>pryxsets</name>
    <message>
        <source>Usage:
  pryxsets lookup FILE SECTION KEY DEFAULT
      Print the value of KEY in SECTION of FILE, or DEFAULT when it is missing.
  pryxsets convert INPUT OUTPUT
      Read the question set INPUT (the older format when it ends in .TQA)
      and write it to OUTPUT in the .TQ2 format. OUTPUT may not end in .TQA;
      an INPUT in which no set can be read is refused.
  pryxsets list FOLDER...
      List the question sets of the folders, one line each: file name, TAB,
      description. Control characters in names and descriptions are shown
      as escapes, as ls -b shows them: \t, \n, \r, \a, \b, \f, \v, others
      as \ and three octal digits of each byte (\033 for escape), and a
      backslash as \\.
  pryxsets import-csv IN.csv OUT.TQ2 [--description TEXT]
      Read a question set from a spreadsheet&apos;s CSV file (columns Round, Category,
      Answer, Question, and optionally Row, Column, Picture, Audio and Video) and
      write it to OUT.TQ2. Problems are listed with their row and column; then
      nothing is written.
  pryxsets export-csv IN.TQ2 OUT.csv
      Write the question set IN.TQ2 as a CSV file for a spreadsheet.
  pryxsets --help
      Show this text.
  pryxsets --language CODE COMMAND...
      Show the texts in the language CODE (de, fr, es or en); without it in
      that of PRYX_LANGUAGE, else in the system&apos;s language.
</source>
        <translation>Aufruf:
  pryxsets lookup FILE SECTION KEY DEFAULT
      Den Wert von KEY in SECTION von FILE ausgeben, oder DEFAULT, wenn er fehlt.
  pryxsets convert INPUT OUTPUT
      Den Fragensatz INPUT lesen (im älteren Format, wenn er auf .TQA endet)
      und als OUTPUT im Format .TQ2 schreiben. OUTPUT darf nicht auf .TQA
      enden; ein INPUT, aus dem sich kein Satz lesen lässt, wird abgelehnt.
  pryxsets list FOLDER...
      Die Fragensätze der Ordner auflisten, je Satz eine Zeile: Dateiname, TAB,
      Beschreibung. Steuerzeichen in Namen und Beschreibungen erscheinen als
      Escape-Folgen, wie ls -b sie zeigt: \t, \n, \r, \a, \b, \f, \v, andere
      als \ und drei Oktalziffern je Byte (\033 für Escape), ein Backslash
      als \\.
  pryxsets import-csv IN.csv OUT.TQ2 [--description TEXT]
      Einen Fragensatz aus der CSV-Datei einer Tabellenkalkulation lesen
      (Spalten Round, Category, Answer, Question und wahlweise Row, Column,
      Picture, Audio und Video) und als OUT.TQ2 schreiben. Probleme werden mit Zeile und Spalte
      aufgelistet; dann wird nichts geschrieben.
  pryxsets export-csv IN.TQ2 OUT.csv
      Den Fragensatz IN.TQ2 als CSV-Datei für eine Tabellenkalkulation
      schreiben.
  pryxsets --help
      Diesen Text zeigen.
  pryxsets --language CODE COMMAND...
      Die Texte in der Sprache CODE zeigen (de, fr, es oder en); ohne diese
      Angabe in der von PRYX_LANGUAGE, sonst in der Sprache des Systems.
</translation>
    </message>
    <message>
        <source>pryxsets: --language takes a language code such as de, fr or es</source>
        <translation>pryxsets: --language erwartet einen Sprachcode wie de, fr oder es</translation>
    </message>
</context>
</TS>
