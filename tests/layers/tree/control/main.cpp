// main: the one source that may reach both towers.
