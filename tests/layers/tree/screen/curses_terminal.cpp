// The terminal back end: compiled into veldra_curses, not veldra_screen.
