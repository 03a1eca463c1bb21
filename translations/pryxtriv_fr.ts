<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>PryxTriv</name>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>Impossible d’ouvrir %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 is not a question set the game can read.</source>
        <translation>%1 n’est pas une série de questions que le jeu sait lire.</translation>
    </message>
    <message>
        <source>--buzzers=PORT takes a port from 1 to 65535, not &quot;%1&quot;</source>
        <translation>--buzzers=PORT attend un port de 1 à 65535, et non «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>--language takes a language code such as de, fr or es, not &quot;%1&quot;</source>
        <translation>--language attend un code de langue comme de, fr ou es, et non «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>--language needs a language code such as de, fr or es</source>
        <translation>--language demande un code de langue comme de, fr ou es</translation>
    </message>
    <message>
        <source>only one set file can be opened, not &quot;%1&quot; as well</source>
        <translation>un seul fichier de questions peut être ouvert, pas «&#xa0;%1&#xa0;» en plus</translation>
    </message>
    <message>
        <source>unknown argument &quot;%1&quot;</source>
        <translation>argument inconnu «&#xa0;%1&#xa0;»</translation>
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
        <translation>usage&#xa0;: PryxTriv [--buzzers[=PORT]] [--language CODE] [FILE]
  FILE              une série de questions (.TQ2) à sélectionner dans la
                    liste, ou une série à l’ancien format (.TQA) à ouvrir
                    dans l’éditeur
  --buzzers[=PORT]  les téléphones comme buzzers&#xa0;: proposer la page des
                    buzzers sur le réseau local (port 8765 par défaut)
  --language CODE   la langue des textes&#xa0;: de, fr, es ou en&#xa0;; sinon
                    PRYX_LANGUAGE, à défaut la langue du système
  -h, --help        afficher ce texte
</translation>
    </message>
    <message>
        <source>%1 was not opened in the editor: the game that was resumed is on.</source>
        <translation>%1 n’a pas été ouvert dans l’éditeur&#xa0;: la partie reprise est en cours.</translation>
    </message>
</context>
<context>
    <name>pryx::Translations</name>
    <message>
        <source>%1=&quot;%2&quot; is not a language code such as de, fr or es; the system&apos;s language is used.</source>
        <translation>%1=&quot;%2&quot; n’est pas un code de langue comme de, fr ou es&#xa0;; la langue du système est utilisée.</translation>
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
        <translation>Usage&#xa0;:
  pryxsets lookup FILE SECTION KEY DEFAULT
      Afficher la valeur de KEY dans SECTION de FILE, ou DEFAULT si elle manque.
  pryxsets convert INPUT OUTPUT
      Lire la série de questions INPUT (à l’ancien format si son nom finit par
      .TQA) et l’écrire dans OUTPUT au format .TQ2. OUTPUT ne peut pas finir
      par .TQA&#xa0;; un INPUT dont aucune série ne peut être lue est refusé.
  pryxsets list FOLDER...
      Lister les séries de questions des dossiers, une ligne chacune&#xa0;: nom
      du fichier, TAB, description. Les caractères de contrôle des noms et
      des descriptions sont montrés en séquences d’échappement, comme ls -b
      les montre&#xa0;: \t, \n, \r, \a, \b, \f, \v, les autres en \ suivi de
      trois chiffres octaux par octet (\033 pour échappement), et une barre
      oblique inverse en \\.
  pryxsets import-csv IN.csv OUT.TQ2 [--description TEXT]
      Lire une série de questions dans le fichier CSV d’un tableur (colonnes
      Round, Category, Answer, Question et, au choix, Row, Column, Picture,
      Audio et Video) et l’écrire dans OUT.TQ2. Les problèmes sont listés avec leur ligne et
      leur colonne&#xa0;; rien n’est alors écrit.
  pryxsets export-csv IN.TQ2 OUT.csv
      Écrire la série de questions IN.TQ2 en fichier CSV pour un tableur.
  pryxsets --help
      Afficher ce texte.
  pryxsets --language CODE COMMAND...
      Afficher les textes dans la langue CODE (de, fr, es ou en)&#xa0;; sinon
      dans celle de PRYX_LANGUAGE, à défaut dans la langue du système.
</translation>
    </message>
    <message>
        <source>pryxsets: --language takes a language code such as de, fr or es</source>
        <translation>pryxsets: --language attend un code de langue comme de, fr ou es</translation>
    </message>
</context>
</TS>
