#!/usr/bin/env python3
"""Writes the datalogs of older versions and what each must become once this program has
opened it. The format changes are written out here on lists of fields, apart from the
program's own line operations, so that the files check them."""
import os

SEP = "|"
COLUMNS = ("Index|Station|Description|Nominal Ohms|Layer|Tol +|Tol -|Vp|Res. Comp.|Method|"
           "Structure|Horizontal|Range|Probe Length|Test From|Test To|Result|Average|SD|Max Ohms|"
           "Min Ohms|Odd Mode|Even Mode|Barcode|Board Serial|Date Code|Operator|Job Number|"
           "Date(d/m/y)|Time|Customer|Board Type|Part Number|User Field 1(unused)|"
           "User Field 2(unused)|User Field 3(unused)|User Field 4(unused)|Revision Number|"
           "Instrument Serial|Channel|Group|Spread Z|[ Zs]|Unbalance Limit|Unbalance|Comp Start|"
           "XTalk|Valid Cal|Instrument|Crosstalk Limit|Crosstalk Test|LPE2En|LPE Regression Start|"
           "LPE Regression End|LPE2ZNom.|LPE1At|LPE2At|LPEZ1|LPEZ2|Loss Mthd.|Struct#|Int.Tol.En|"
           "Int.Tol.Pass|Int.Tol.Fail|Common|Max-Min Tol|Max-Min|SPC1|SPC2|")


def append(f, value, n):
    f[-2:-2] = [value] * n


def remove(f, first, n):
    if len(f) >= first - 1 + n:
        del f[first - 1:first - 1 + n]


def insert(f, value, after):
    f.insert(after if len(f) >= after else 0, value)


def trim57(f):
    if len(f) > 57:
        remove(f, 56, len(f) - 57)


def to20(f):
    remove(f, 53, 1)
    remove(f, 46, 1)
    remove(f, 40, 1)
    append(f, "0", 2)
    append(f, "0.00", 6)


def to1705(f):
    append(f, "0", 1)
    append(f, "11" if int(f[10]) + 1 == 1 else "111", 1)
    append(f, "0", 1)
    for _ in range(3):
        append(f, "10.0", 1)
        append(f, "12.0", 1)


def to171(f):
    even = float(f[22])
    append(f, "%2.2f" % (400.0 if even >= 400.0 else even / 2.0), 1)


def to2111(f):
    remove(f, 76, 1)
    remove(f, 69, 4)
    remove(f, 60, 4)
    remove(f, 58, 1)
    remove(f, 52, 1)
    insert(f, "0.0", 51)
    insert(f, "0.0", 52)


STEPS = [
    (1.2, lambda f: append(f, "", 5)),
    (1.3, lambda f: append(f, "0.00", 2)),
    (1.4, lambda f: append(f, "  ", 1)),
    (1.5, lambda f: append(f, "0.00", 1)),
    (1.6, lambda f: append(f, "0.00", 1)),
    (1.8, lambda f: (append(f, "-1.0", 1), append(f, "0", 1))),
    (1.9, lambda f: (append(f, "0.000", 1), append(f, "0", 1))),
    (1.91, trim57),
    (2.0, to20),
    (14.11, lambda f: append(f, "0.00", 4)),
    (15.01, lambda f: None),
    (17.05, to1705),
    (17.1, to171),
    (18.05, lambda f: append(f, "0.00", 2)),
    (21.11, to2111),
]

# Whole-line field counts (board ID included) of the versions that a step starts from.
FILES = [
    ("1.10", 1.1, 43), ("1.20", 1.2, 48), ("1.30", 1.3, 50), ("1.40", 1.4, 51), ("1.50", 1.5, 52),
    ("1.60", 1.6, 53), ("1.80", 1.8, 55), ("1.90", 1.9, 60), ("1.91", 1.91, 57), ("2.00", 2.0, 62),
    ("14.11", 14.11, 66), ("15.01", 15.01, 66), ("17.05", 17.05, 75), ("17.10", 17.1, 76),
    ("18.05", 18.05, 78), ("none", 0.0, 43),
]


def record(board, n, single, even):
    f = ["%i " % board] + ["b%i.%i" % (board, k) for k in range(2, n - 1)] + ["0000", "0000"]
    f[10] = "0" if single else "1"
    f[22] = even
    return f


def header(version_text, next_id):
    line = "Version | %s | Next ID | %i |" % (version_text, next_id)
    return line + " " * (250 - len(line))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, version, n in FILES:
        records = [record(3, n, True, "0.00"), record(3, n, False, "101.30"), None, record(5, n, False, "455.00")]
        text = "Version text" if name == "none" else name
        old = [header(text, 6), "Index|old column line|"]
        new = [header("21.11", 6), COLUMNS]
        for f in records:
            if f is None:
                old.append("")
                new.append("")
                continue
            old.append(SEP.join(f) + SEP)
            for below, step in STEPS:
                if version < below:
                    step(f)
            new.append(SEP.join(f) + SEP)
        with open(os.path.join(here, "v%s.zlf" % name), "wb") as out:
            out.write("".join(l + "\r\n" for l in old).encode("cp1252"))
        with open(os.path.join(here, "v%s.expected.zlf" % name), "wb") as out:
            out.write("".join(l + "\r\n" for l in new).encode("cp1252"))


main()
