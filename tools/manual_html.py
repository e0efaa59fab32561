#!/usr/bin/env python3
"""The manual as one HTML page, to be put beside manuale.md and its pictures: the
same text with its tables, the pictures it links shown from the files beside it,
and its links between chapters kept (each heading gets the id a link to it uses).
Made at build time with Debian's python3-markdown.
Usage: manual_html.py MANUALE.md OUT.html"""
import html
import pathlib
import sys

import markdown
from markdown.extensions.toc import TocExtension, slugify_unicode

source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
text = source.read_text(encoding="utf-8")
title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "VELDRA")
body = markdown.markdown(
    text,
    # Ids as the links of the manual write them: lower case, accents kept, "-" for spaces.
    extensions=["tables", "fenced_code", TocExtension(slugify=slugify_unicode)],
    output_format="html",
)
# A "|" inside code in a table is written "\|" in the manual, as GitHub reads it;
# python3-markdown leaves the backslash in the code.
body = body.replace("\\|", "|")
page = f"""<!DOCTYPE html>
<html lang="it">
<head>
<meta charset="utf-8">
<title>{html.escape(title)}</title>
<style>
body {{ max-width: 60em; margin: 2em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.4; }}
pre, code {{ font-family: Consolas, "DejaVu Sans Mono", monospace; }}
pre {{ background: #f4f4f4; padding: 0.5em; overflow-x: auto; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #bbb; padding: 0.2em 0.5em; vertical-align: top; }}
img {{ max-width: 100%; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""
target.write_text(page, encoding="utf-8", newline="\n")
