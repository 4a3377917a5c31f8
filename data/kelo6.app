&Calculator [xcalc]
&Text Editor [text/plain]
Te&rminal [x-terminal-emulator]
&Spreadsheet [application/vnd.oasis.opendocument.spreadsheet]
