<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>PryxTriv</name>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>No se puede abrir %1: %2.</translation>
    </message>
    <message>
        <source>%1 is not a question set the game can read.</source>
        <translation>%1 no es un conjunto de preguntas que el juego pueda leer.</translation>
    </message>
    <message>
        <source>--buzzers=PORT takes a port from 1 to 65535, not &quot;%1&quot;</source>
        <translation>--buzzers=PORT espera un puerto de 1 a 65535, no «%1»</translation>
    </message>
    <message>
        <source>--language takes a language code such as de, fr or es, not &quot;%1&quot;</source>
        <translation>--language espera un código de idioma como de, fr o es, no «%1»</translation>
    </message>
    <message>
        <source>--language needs a language code such as de, fr or es</source>
        <translation>--language necesita un código de idioma como de, fr o es</translation>
    </message>
    <message>
        <source>only one set file can be opened, not &quot;%1&quot; as well</source>
        <translation>solo se puede abrir un archivo de preguntas, no también «%1»</translation>
    </message>
    <message>
        <source>unknown argument &quot;%1&quot;</source>
        <translation>argumento desconocido «%1»</translation>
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
        <translation>uso: PryxTriv [--buzzers[=PORT]] [--language CODE] [FILE]
  FILE              un conjunto de preguntas (.TQ2) que se selecciona en la
                    lista, o un conjunto del formato antiguo (.TQA) que se
                    abre en el editor
  --buzzers[=PORT]  los móviles como pulsadores: ofrecer la página de los
                    pulsadores en la red local (puerto 8765 si no se indica)
  --language CODE   el idioma de los textos: de, fr, es o en; sin esta
                    opción, PRYX_LANGUAGE, y si no, el idioma del sistema
  -h, --help        mostrar este texto
</translation>
    </message>
    <message>
        <source>%1 was not opened in the editor: the game that was resumed is on.</source>
        <translation>%1 no se abrió en el editor: la partida reanudada está en curso.</translation>
    </message>
</context>
<context>
    <name>pryx::Translations</name>
    <message>
        <source>%1=&quot;%2&quot; is not a language code such as de, fr or es; the system&apos;s language is used.</source>
        <translation>%1=&quot;%2&quot; no es un código de idioma como de, fr o es; se usa el idioma del sistema.</translation>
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
        <translation>Uso:
  pryxsets lookup FILE SECTION KEY DEFAULT
      Mostrar el valor de KEY en SECTION de FILE, o DEFAULT si falta.
  pryxsets convert INPUT OUTPUT
      Leer el conjunto de preguntas INPUT (en el formato antiguo si termina en
      .TQA) y escribirlo en OUTPUT en el formato .TQ2. OUTPUT no puede terminar
      en .TQA; se rechaza un INPUT del que no se puede leer ningún conjunto.
  pryxsets list FOLDER...
      Listar los conjuntos de preguntas de las carpetas, una línea cada uno:
      nombre del archivo, TAB, descripción. Los caracteres de control de los
      nombres y descripciones se muestran como secuencias de escape, como las
      muestra ls -b: \t, \n, \r, \a, \b, \f, \v, los demás como \ y tres
      dígitos octales por byte (\033 para escape), y una barra invertida
      como \\.
  pryxsets import-csv IN.csv OUT.TQ2 [--description TEXT]
      Leer un conjunto de preguntas del archivo CSV de una hoja de cálculo
      (columnas Round, Category, Answer, Question y, opcionalmente, Row, Column,
      Picture, Audio y Video) y escribirlo en OUT.TQ2. Los problemas se listan con su fila
      y columna; entonces no se escribe nada.
  pryxsets export-csv IN.TQ2 OUT.csv
      Escribir el conjunto de preguntas IN.TQ2 como archivo CSV para una hoja
      de cálculo.
  pryxsets --help
      Mostrar este texto.
  pryxsets --language CODE COMMAND...
      Mostrar los textos en el idioma CODE (de, fr, es o en); sin esta opción,
      en el de PRYX_LANGUAGE, y si no, en el idioma del sistema.
</translation>
    </message>
    <message>
        <source>pryxsets: --language takes a language code such as de, fr or es</source>
        <translation>pryxsets: --language espera un código de idioma como de, fr o es</translation>
    </message>
</context>
</TS>
