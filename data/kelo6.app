&Calculator [xcalc]
&Text Editor [gnome-text-editor]
Te&rminal [x-terminal-emulator]
&Spreadsheet [libreoffice --calc]
