#!/usr/bin/env python3
"""The release packages hold what a user installs, byte for byte from the tree:
the .deb (program, samples, manual and its HTML page, man page; a Debian package
with its dependencies) and the Windows .zip (veldra.exe with no DLL of its own
beside it, a console program with its manifest, version and icon; the samples, the
manual and its HTML page, LEGGIMI.txt in CRLF, telling the zip's own contents).
Usage: check_packages.py SOURCE DEB ZIP"""
import html.parser
import io
import pathlib
import re
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile

source, deb, win = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
samples = sorted(p.name for p in (source / "esempi").iterdir() if p.suffix in (".cad", ".toml"))
# The pictures the manual links, which go beside it.
pictures = sorted(set(re.findall(r"\]\(([a-z0-9_]+\.png)\)", (source / "docs/manuale.md").read_text())))
faults = []


def expect(condition, what):
    if not condition:
        faults.append(what)


# The HTML page the build makes of the manual, made here again by the same tool.
with tempfile.TemporaryDirectory() as scratch:
    made = pathlib.Path(scratch) / "manuale.html"
    subprocess.run(["/usr/bin/python3", source / "tools/manual_html.py", source / "docs/manuale.md", made], check=True)
    manual_html = made.read_bytes()


class Page(html.parser.HTMLParser):
    """The ids, the links within the page, the pictures and the tables of a page."""

    def __init__(self, text):
        super().__init__()
        self.ids, self.anchors, self.pictures, self.tables = set(), [], [], 0
        self.feed(text)

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if "id" in attributes:
            self.ids.add(attributes["id"])
        if tag == "a" and attributes.get("href", "").startswith("#"):
            self.anchors.append(attributes["href"][1:])
        if tag == "img":
            self.pictures.append(attributes.get("src"))
        if tag == "table":
            self.tables += 1


def check_manual_page(where, page_bytes, beside):
    """The HTML manual shows every picture from the file beside it, keeps every link
    between chapters and every table of manuale.md."""
    expect(page_bytes == manual_html, f"{where} manuale.html is not what tools/manual_html.py makes of docs/manuale.md")
    page = Page(page_bytes.decode("utf-8"))
    expect(sorted(set(page.pictures)) == pictures, f"{where} manuale.html shows {sorted(set(page.pictures))}, "
                                                   f"expected {pictures}")
    expect(all(p in beside for p in page.pictures), f"{where} manuale.html shows a picture not beside it")
    missing = [a for a in page.anchors if a not in page.ids]
    expect(page.anchors and not missing, f"{where} manuale.html links to no heading: {missing}")
    markdown_tables = len(re.findall(r"^\|[-| ]+\|$", (source / "docs/manuale.md").read_text(), re.M))
    expect(page.tables == markdown_tables, f"{where} manuale.html has {page.tables} tables, manuale.md {markdown_tables}")


def pe_resources(exe):
    """The subsystem of a PE file and its resources, {type: {name: bytes}}."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    if exe[pe:pe + 4] != b"PE\0\0":
        return None, {}
    sections, optional_size = struct.unpack_from("<H", exe, pe + 6)[0], struct.unpack_from("<H", exe, pe + 20)[0]
    optional = pe + 24
    subsystem = struct.unpack_from("<H", exe, optional + 68)[0]
    resources_rva = struct.unpack_from("<I", exe, optional + 112 + 2 * 8)[0]  # PE32+, data directory 2
    base = delta = None
    for i in range(sections):
        _, size, rva, raw_size, raw = struct.unpack_from("<8sIIII", exe, optional + optional_size + 40 * i)
        if rva <= resources_rva < rva + max(size, raw_size):
            base, delta = raw + resources_rva - rva, rva - raw
    found = {}
    if base is None:
        return subsystem, found

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", exe, base + offset + 12)
        for k in range(named + numbered):
            yield struct.unpack_from("<II", exe, base + offset + 16 + 8 * k)

    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            for _, leaf in entries(languages & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", exe, base + leaf)
                found.setdefault(kind, {})[name] = exe[rva - delta:rva - delta + size]
    return subsystem, found


def icon_images(ico):
    """The images of a .ico file, in its order."""
    count = struct.unpack_from("<H", ico, 4)[0]
    images = []
    for k in range(count):
        size, offset = struct.unpack_from("<II", ico, 6 + 16 * k + 8)
        images.append(ico[offset:offset + size])
    return images


def check_windows_program(exe):
    """A console program with the manifest (long paths, UTF-8 code page), the version
    2.0.0 described in Italian, and the icon of packaging/windows/veldra.ico."""
    subsystem, resources = pe_resources(exe)
    expect(subsystem == 3, f"veldra.exe is not a console program (subsystem {subsystem})")
    manifest = resources.get(24, {}).get(1, b"")
    expect(manifest == (source / "packaging/windows/veldra.manifest").read_bytes(),
           "veldra.exe's manifest is not packaging/windows/veldra.manifest")
    expect(re.search(rb"<longPathAware[^>]*>true</longPathAware>", manifest) is not None, "veldra.exe: no long paths")
    expect(re.search(rb"<activeCodePage[^>]*>UTF-8</activeCodePage>", manifest) is not None,
           "veldra.exe: no UTF-8 code page")
    version = resources.get(16, {}).get(1, b"")
    for key, value in [("FileVersion", "2.0.0"), ("ProductVersion", "2.0.0"), ("OriginalFilename", "veldra.exe"),
                       ("FileDescription", "VELDRA - diagrammi del momento e del taglio di una trave continua")]:
        text = (key + "\0").encode("utf-16-le")
        at = version.find(text)
        expect(at >= 0 and value.encode("utf-16-le") in version[at:at + 200], f"veldra.exe's version lacks {key} {value}")
    fixed = version.find(struct.pack("<I", 0xFEEF04BD))
    numbers = struct.unpack_from("<4I", version, fixed + 8) if fixed >= 0 else ()
    expect(numbers == (0x20000, 0, 0x20000, 0), f"veldra.exe's fixed file and product versions are not 2.0.0.0")
    wanted_icons = icon_images((source / "packaging/windows/veldra.ico").read_bytes())
    group = resources.get(14, {})
    expect(len(group) == 1, f"veldra.exe has {len(group)} icon groups")
    for entry in group.values():
        count = struct.unpack_from("<H", entry, 4)[0]
        ids = [struct.unpack_from("<H", entry, 6 + 14 * k + 12)[0] for k in range(count)]
        shown = [resources.get(3, {}).get(i) for i in ids]
        expect(shown == wanted_icons, "veldra.exe's icon is not packaging/windows/veldra.ico")


def check_readme(readme, top, inside):
    """LEGGIMI.txt in CRLF, naming the zip's own folder and listing all it holds."""
    expect(b"\n" not in readme.replace(b"\r\n", b""), "LEGGIMI.txt has a line not ended by CRLF")
    text = readme.decode("utf-8-sig").replace("\r\n", "\n")
    expect(f"la cartella {top}" in text, f"LEGGIMI.txt does not name the zip's folder {top}")
    listing = re.search(r"^Contenuto dell'archivio.*?\n\n", text, re.M | re.S)
    expect(listing is not None, "LEGGIMI.txt has no list of the contents")
    if listing is None:
        return
    told = set(re.findall(r"[A-Za-z0-9_]+\.(?:exe|cad|toml|html|md|png|txt)|esempi\\", listing.group(0)))
    held = {n.split("/")[0] + ("\\" if "/" in n else "") for n in inside} | {n.split("/")[1] for n in inside if "/" in n}
    expect(told == held, f"LEGGIMI.txt lists {sorted(told)}, the zip holds {sorted(held)}")


# The .deb: its data archive through dpkg-deb, its fields.
data = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], check=True, capture_output=True).stdout
with tarfile.open(fileobj=io.BytesIO(data)) as tar:
    files = {m.name.lstrip("."): tar.extractfile(m).read() for m in tar.getmembers() if m.isfile()}
wanted = {"/usr/bin/veldra", "/usr/share/doc/veldra/manuale.md", "/usr/share/doc/veldra/manuale.html",
          "/usr/share/man/man1/veldra.1"}
wanted |= {f"/usr/share/doc/veldra/esempi/{s}" for s in samples}
wanted |= {f"/usr/share/doc/veldra/{p}" for p in pictures}
expect(set(files) == wanted, f".deb holds {sorted(files)}, expected {sorted(wanted)}")
for name, tree in [("/usr/share/doc/veldra/manuale.md", "docs/manuale.md"), ("/usr/share/man/man1/veldra.1", "docs/veldra.1")] + \
        [(f"/usr/share/doc/veldra/{p}", f"docs/{p}") for p in pictures]:
    expect(files.get(name) == (source / tree).read_bytes(), f".deb {name} is not {tree}")
check_manual_page(".deb", files.get("/usr/share/doc/veldra/manuale.html", b""),
                  {n.rsplit("/", 1)[1] for n in files if n.startswith("/usr/share/doc/veldra/")})
fields = subprocess.run(["dpkg-deb", "--field", deb, "Package", "Architecture", "Depends"], check=True,
                        capture_output=True, text=True).stdout
expect("Package: veldra" in fields and "libncursesw6" in fields, f".deb fields: {fields}")

# The .zip: one folder, veldra.exe a PE file that needs only the system's DLLs.
with zipfile.ZipFile(win) as z:
    names = [n for n in z.namelist() if not n.endswith("/")]
    top = {n.split("/", 1)[0] for n in names}
    expect(len(top) == 1, f".zip has more than one top folder: {top}")
    inside = {n.split("/", 1)[1]: n for n in names}
    wanted = {"veldra.exe", "manuale.md", "manuale.html", "LEGGIMI.txt"} | {f"esempi/{s}" for s in samples} | \
        set(pictures)
    expect(set(inside) == wanted, f".zip holds {sorted(inside)}, expected {sorted(wanted)}")
    if "veldra.exe" in inside:
        exe = z.read(inside["veldra.exe"])
        expect(exe[:2] == b"MZ", "veldra.exe is not a Windows program")
        for dll in (b"libstdc++-6.dll", b"libgcc_s_seh-1.dll", b"libwinpthread-1.dll"):
            expect(dll not in exe, f"veldra.exe needs {dll.decode()}")
        check_windows_program(exe)
    check_manual_page(".zip", z.read(inside["manuale.html"]) if "manuale.html" in inside else b"", set(inside))
    if "LEGGIMI.txt" in inside and len(top) == 1:
        check_readme(z.read(inside["LEGGIMI.txt"]), next(iter(top)), set(inside))
    for name, tree in [("manuale.md", "docs/manuale.md"), ("LEGGIMI.txt", "docs/LEGGIMI.txt")] + \
            [(p, f"docs/{p}") for p in pictures]:
        if name in inside:
            expect(z.read(inside[name]) == (source / tree).read_bytes(), f".zip {name} is not {tree}")

for fault in faults:
    print("check_packages:", fault, file=sys.stderr)
print(f"packages: {len(faults)} faults in {deb.name} and {win.name}")
sys.exit(1 if faults else 0)
