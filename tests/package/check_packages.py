#!/usr/bin/env python3
"""The release packages hold what a user installs, byte for byte from the tree:
the .deb (program, samples, manual, man page; a Debian package with its
dependencies) and the Windows .zip (veldra.exe with no DLL of its own beside it,
the samples, the manual, LEGGIMI.txt). Usage: check_packages.py SOURCE DEB ZIP"""
import pathlib
import subprocess
import sys
import tarfile
import io
import re
import zipfile

source, deb, win = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
samples = sorted(p.name for p in (source / "esempi").iterdir() if p.suffix in (".cad", ".toml"))
# The pictures the manual links, which go beside it.
pictures = sorted(set(re.findall(r"\]\(([a-z0-9_]+\.png)\)", (source / "docs/manuale.md").read_text())))
faults = []


def expect(condition, what):
    if not condition:
        faults.append(what)


# The .deb: its data archive through dpkg-deb, its fields.
data = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], check=True, capture_output=True).stdout
with tarfile.open(fileobj=io.BytesIO(data)) as tar:
    files = {m.name.lstrip("."): tar.extractfile(m).read() for m in tar.getmembers() if m.isfile()}
wanted = {"/usr/bin/veldra", "/usr/share/doc/veldra/manuale.md", "/usr/share/man/man1/veldra.1"}
wanted |= {f"/usr/share/doc/veldra/esempi/{s}" for s in samples}
wanted |= {f"/usr/share/doc/veldra/{p}" for p in pictures}
expect(set(files) == wanted, f".deb holds {sorted(files)}, expected {sorted(wanted)}")
for name, tree in [("/usr/share/doc/veldra/manuale.md", "docs/manuale.md"), ("/usr/share/man/man1/veldra.1", "docs/veldra.1")] + \
        [(f"/usr/share/doc/veldra/{p}", f"docs/{p}") for p in pictures]:
    expect(files.get(name) == (source / tree).read_bytes(), f".deb {name} is not {tree}")
fields = subprocess.run(["dpkg-deb", "--field", deb, "Package", "Architecture", "Depends"], check=True,
                        capture_output=True, text=True).stdout
expect("Package: veldra" in fields and "libncursesw6" in fields, f".deb fields: {fields}")

# The .zip: one folder, veldra.exe a PE file that needs only the system's DLLs.
with zipfile.ZipFile(win) as z:
    names = [n for n in z.namelist() if not n.endswith("/")]
    top = {n.split("/", 1)[0] for n in names}
    expect(len(top) == 1, f".zip has more than one top folder: {top}")
    inside = {n.split("/", 1)[1]: n for n in names}
    wanted = {"veldra.exe", "manuale.md", "LEGGIMI.txt"} | {f"esempi/{s}" for s in samples} | set(pictures)
    expect(set(inside) == wanted, f".zip holds {sorted(inside)}, expected {sorted(wanted)}")
    if "veldra.exe" in inside:
        exe = z.read(inside["veldra.exe"])
        expect(exe[:2] == b"MZ", "veldra.exe is not a Windows program")
        for dll in (b"libstdc++-6.dll", b"libgcc_s_seh-1.dll", b"libwinpthread-1.dll"):
            expect(dll not in exe, f"veldra.exe needs {dll.decode()}")
    for name, tree in [("manuale.md", "docs/manuale.md"), ("LEGGIMI.txt", "docs/LEGGIMI.txt")] + \
            [(p, f"docs/{p}") for p in pictures]:
        if name in inside:
            expect(z.read(inside[name]) == (source / tree).read_bytes(), f".zip {name} is not {tree}")

for fault in faults:
    print("check_packages:", fault, file=sys.stderr)
print(f"packages: {len(faults)} faults in {deb.name} and {win.name}")
sys.exit(1 if faults else 0)
