"""Reading `lvtool dump` output and gpsbabel's unicsv in the compare scripts of the peer checks."""
import csv


def dump_rows(path, kind):
    """The rows of one kind (wpt, rtept, trkpt) of an lvtool dump, by column name."""
    with open(path, encoding="utf-8") as f:
        return [r for r in csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE) if r["kind"] == kind]


def unicsv_rows(path):
    """The rows of a CSV file with a header line (gpsbabel's unicsv), by column name."""
    with open(path, encoding="utf-8") as f:
        return list(csv.DictReader(f))


def unicsv_time(row):
    """gpsbabel's date and time as the dump writes a time; empty where gpsbabel has no date."""
    return row["Date"].replace("/", "-") + "T" + row["Time"] + "Z" if row.get("Date") else ""


def position_error(x, y, tolerance=6e-7):
    """What to say where our point x and gpsbabel's y lie further apart than the tolerance in
    degrees (gpsbabel prints six decimals); None where they agree."""
    if abs(float(x["lat"]) - float(y["Latitude"])) > tolerance or abs(float(x["lon"]) - float(y["Longitude"])) > tolerance:
        return f"position {x['lat']} {x['lon']} vs {y['Latitude']} {y['Longitude']}"
    return None


def point_mismatch(x, y):
    """What to say where our dumped point x and gpsbabel's unicsv row y differ in position,
    elevation (±0.051 m, gpsbabel prints one decimal), time or name; None where they agree."""
    if error := position_error(x, y):
        return error
    theirs = y.get("Altitude", "")
    if (x["ele"] == "") != (theirs == "") or (x["ele"] and abs(float(x["ele"]) - float(theirs)) > 0.051):
        return f"elevation {x['ele']} vs {theirs}"
    if x["time"] != unicsv_time(y):
        return f"time {x['time']} vs {unicsv_time(y)}"
    if x["name"] != y["Name"]:
        return f"name {x['name']!r} vs {y['Name']!r}"
    return None
