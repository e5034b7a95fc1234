#!/usr/bin/env python3
"""Makes countries.csv and languages.csv from Debian's iso-codes package.

    python3 make_iso_csv.py [JSON_FOLDER]

JSON_FOLDER defaults to /usr/share/iso-codes/json. The CSV files are UTF-8
with a header row naming the fields of the files in form.scenario:

    countries.csv  name,alpha2,alpha3,numeric   (ISO 3166-1)
    languages.csv  language,code                (ISO 639-3)

lookup-sim stores every character as its Windows-1252 byte. The few names
with letters Windows-1252 lacks (some language names) are spelled with the
nearest letters it has: accents that have no precomposed letter are
dropped, and the click letters get their usual ASCII stand-ins.
"""

import csv
import json
import pathlib
import sys
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent

# Letters without a Windows-1252 byte and no decomposition to one.
STAND_INS = {
    "\u01c0": "|",       # dental click
    "\u01c1": "||",      # lateral click
    "\u01c2": "\u2021",  # alveolar click, written as a double dagger
    "\u01c3": "!",       # retroflex click
    "\u02bc": "\u2019",  # modifier apostrophe
    "\u025b": "e",       # open e
    "\u0259": "e",       # schwa
    "\u0253": "b",       # implosive b
    "\u0268": "i",       # barred i
    "\u014b": "ng",      # eng
    "\u1e25": "h",
    "\u1e63": "s",
}


def fits_windows1252(text):
    try:
        text.encode("cp1252")
        return True
    except UnicodeEncodeError:
        return False


def spell_for_windows1252(text):
    """Each character that Windows-1252 lacks, as the nearest it has."""
    out = []
    for ch in unicodedata.normalize("NFC", text):
        if fits_windows1252(ch):
            out.append(ch)
        elif ch in STAND_INS:
            out.append(STAND_INS[ch])
        else:
            base = "".join(c for c in unicodedata.normalize("NFD", ch) if not unicodedata.combining(c))
            if not base:
                continue  # an accent on its own: dropped
            out.append(base if fits_windows1252(base) else ch)
    return "".join(out)


def write_csv(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="") as out:
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(header)
        writer.writerows(rows)


def main(argv):
    folder = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path("/usr/share/iso-codes/json")
    try:
        countries = json.loads((folder / "iso_3166-1.json").read_text(encoding="utf-8"))["3166-1"]
        languages = json.loads((folder / "iso_639-3.json").read_text(encoding="utf-8"))["639-3"]
    except (OSError, KeyError, ValueError) as e:
        print(f"make_iso_csv.py: cannot read the iso-codes JSON files in {folder}: {e}", file=sys.stderr)
        return 2

    write_csv(HERE / "countries.csv", ["name", "alpha2", "alpha3", "numeric"],
              sorted(([spell_for_windows1252(c["name"]), c["alpha_2"], c["alpha_3"], c["numeric"]]
                      for c in countries), key=lambda row: row[1]))
    write_csv(HERE / "languages.csv", ["language", "code"],
              sorted(([spell_for_windows1252(l["name"]), l["alpha_3"]] for l in languages),
                     key=lambda row: row[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
