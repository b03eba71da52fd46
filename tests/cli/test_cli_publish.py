#!/usr/bin/env python3
"""pennoria-cli publish as a script uses it: a run's options stay with the run, --strict fails a
creative over the ad rules, failures are plain lines, each size's zip carries the size; product
feeds published whole or not at all, from a hostile feed, in shards, in bounded memory.

    test_cli_publish.py PROGRAM_FOLDER"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

PROGRAM = None


def png(width, height, seed):
    """A PNG whose pixels do not compress: about 3 * width * height bytes."""
    state = seed
    rows = bytearray()
    for _ in range(height):
        rows.append(0)
        for _ in range(width * 3):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            rows.append(state >> 16 & 0xFF)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 0)) + chunk(b"IEND", b""))


TWO_SIZES = """<template version="2" demoWidth="300" demoHeight="250" img="{img}">
  <elements><text id="title" x="10" y="10" width="200" height="40" size="14"><label>Sale</label></text>
  </elements>
  <sizes><size width="300" height="250"/><size width="728" height="90"/></sizes>
</template>"""


class Harness(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="cli-publish-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.root])
        self.config = os.path.join(self.root, "config")
        self.env = dict(os.environ, HOME=self.root, XDG_CONFIG_HOME=self.config,
                        XDG_DATA_HOME=self.root + "/data", PENNORIA_DEBUG_LOG="")
        self.cli = os.path.join(PROGRAM, "pennoria-cli")
        self.web = os.path.join(self.root, "web")

    def write(self, name, data):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb" if isinstance(data, bytes) else "w") as f:
            f.write(data)
        return path

    def run_cli(self, *arguments):
        return subprocess.run([self.cli, *arguments], capture_output=True, text=True,
                              env=self.env, timeout=600)


class CommandLine(Harness):
    def test_options_stay_with_the_run_and_failures_are_plain(self):
        project = self.write("p.pbf", TWO_SIZES.format(img=""))
        run = self.run_cli("publish", project, "--folder", self.web, "--player", "none",
                           "--html5", "yes", "--strict")
        self.assertEqual(run.returncode, 0, run.stderr)
        # Nothing of the run is stored as the desktop program's settings.
        self.assertFalse(os.path.exists(os.path.join(self.config, "Oskarel")),
                         os.listdir(self.config) if os.path.isdir(self.config) else None)
        banner = os.path.join(self.web, "banner")
        for zip_name in ("banner_html5.zip", "300x250/banner_300x250_html5.zip",
                         "728x90/banner_728x90_html5.zip"):
            self.assertTrue(os.path.isfile(os.path.join(banner, zip_name)), zip_name)
        self.assertFalse(os.path.exists(os.path.join(banner, "728x90", "banner_html5.zip")))
        # Without --player the pages get the bundled player, whatever was chosen before.
        run = self.run_cli("publish", project, "--folder", self.web, "--overwrite", "yes",
                           "--out-mode", "1")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(os.path.isfile(os.path.join(banner, "ruffle", "ruffle.js")))

        # An existing folder without --overwrite, and a missing picture: one plain line each.
        run = self.run_cli("publish", project, "--folder", self.web)
        self.assertEqual(run.returncode, 1)
        self.assertIn("pennoria-cli publish: " + banner + " exists; --overwrite yes", run.stderr)
        missing = self.write("m.pbf", TWO_SIZES.format(img="gone.png"))
        run = self.run_cli("publish", missing, "--folder", self.web, "--overwrite", "yes")
        self.assertEqual(run.returncode, 1)
        self.assertIn("pennoria-cli publish: Publishing stopped: The image", run.stderr)
        self.assertIn("gone.png", run.stderr)
        for output in (run.stderr, run.stdout):
            self.assertNotIn("dialog:", output)
            self.assertNotIn("answer:", output)

    def test_no_swf_publishes_the_creative_and_pictures_only(self):
        self.write("sky.png", png(40, 30, 5))
        project = self.write("p.pbf", TWO_SIZES.format(img="sky.png"))
        banner = os.path.join(self.web, "banner")
        swf_outputs = ["banner.swf", "res/template.swf", "banner.html", "fs_aux.html"]
        kept = ["template.xml", "res/sky.png", "html5/index.html", "banner_backup.png"]

        def files(folder):
            found = set()
            for base, _, names in os.walk(folder):
                found.update(os.path.relpath(os.path.join(base, n), folder) for n in names)
            return found

        run = self.run_cli("publish", project, "--folder", self.web, "--no-swf")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertFalse(os.path.exists(os.path.join(banner, "ruffle")))
        for size in ("", "300x250/", "728x90/"):
            here = files(os.path.join(banner, size)) if size else files(banner)
            for name in swf_outputs:
                self.assertNotIn(name, here, size)
            for name in kept:
                self.assertIn(name, here, size)
        self.assertIn("728x90/banner_728x90_html5.zip", files(banner))

        # The same folder with the SWF outputs, then without them again: the manifest takes
        # away what the lean publish no longer writes, and nothing else.
        run = self.run_cli("publish", project, "--folder", self.web, "--overwrite", "yes")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue({"ruffle/ruffle.js", "728x90/banner.swf", *swf_outputs} <= files(banner))
        lean_before = files(banner)
        self.write("web/banner/mine.txt", "the user's")
        run = self.run_cli("publish", project, "--folder", self.web, "--overwrite", "yes",
                           "--no-swf")
        self.assertEqual(run.returncode, 0, run.stderr)
        after = files(banner)
        self.assertIn("mine.txt", after)
        self.assertFalse(any(n.startswith("ruffle/") or n.endswith(".swf") or
                             n.endswith("banner.html") for n in after), after)
        self.assertTrue({n for n in lean_before if "html5" in n} <= after)

        # Nothing at all to publish is refused before any folder is made.
        run = self.run_cli("publish", project, "--folder", self.root + "/none", "--no-swf",
                           "--html5", "no")
        self.assertEqual(run.returncode, 2)
        self.assertIn("pennoria-cli publish: --no-swf with --html5 no", run.stderr)
        self.assertFalse(os.path.exists(self.root + "/none"))

    def test_a_republish_rewrites_only_what_changed(self):
        self.write("sky.png", png(300, 200, 7))  # drawn smaller: scaled for each size
        project = self.write("p.pbf", TWO_SIZES.format(img="sky.png"))
        banner = os.path.join(self.web, "banner")

        def files():
            found = {}
            for base, _, names in os.walk(banner):
                for name in names:
                    path = os.path.join(base, name)
                    with open(path, "rb") as f:
                        found[os.path.relpath(path, banner)] = (os.stat(path).st_ino, f.read())
            return found

        def publish():
            run = self.run_cli("publish", project, "--folder", self.web, "--overwrite", "yes")
            self.assertEqual(run.returncode, 0, run.stderr)
            return run

        first_run = publish()
        first = files()
        # The size the publish folder shows is made once: its folder holds second names of the
        # same files, but for the pages, which find the player one level up.
        for name in ("banner.swf", "template.xml", "res/sky.png", "html5/index.html",
                     "banner_backup.png"):
            self.assertEqual(first["300x250/" + name][0], first[name][0], name)
        self.assertEqual(first["300x250/banner_300x250_html5.zip"], first["banner_html5.zip"])
        self.assertNotEqual(first["300x250/banner.html"][0], first["banner.html"][0])
        self.assertNotEqual(first["728x90/banner.swf"][0], first["banner.swf"][0])
        # Beside each component movie travels only the face its text is set in, as the program has it,
        # made once: every size folder holds second names of the publish folder's copies.
        def movies(found, size):
            return sorted(p[len(size) + 4:] for p in found
                          if p.startswith(size + "res/") and p.endswith(".swf") and "/" not in p[len(size) + 4:])
        shipped = os.path.join(PROGRAM, "editor", "templateEditor", "res")
        for size in ("", "300x250/", "728x90/"):
            self.assertEqual(movies(first, size), ["LiberationSansRegular.swf", "template.swf"], size)
            with open(os.path.join(shipped, "LiberationSansRegular.swf"), "rb") as f:
                self.assertEqual(first[size + "res/LiberationSansRegular.swf"][1], f.read())
            for movie in ("res/template.swf", "res/LiberationSansRegular.swf"):
                self.assertEqual(first[size + movie][0], first[movie][0], size + movie)
        # Unchanged: every file stays in place (a replaced file has a new inode), the report too.
        again = publish()
        second = files()
        self.assertEqual(set(first), set(second))
        replaced = {p for p in first if first[p][0] != second[p][0]}
        self.assertEqual(replaced, {".pennoria-published"})
        size_lines = [l for l in first_run.stderr.splitlines() if "KB of 150 KB" in l]
        self.assertEqual(size_lines, [l for l in again.stderr.splitlines() if "KB of 150 KB" in l])

        # The headline changed: only what shows it is written again, and it shows the new text.
        self.write("p.pbf", TWO_SIZES.format(img="sky.png").replace(">Sale<", ">Soldes<"))
        publish()
        third = files()
        replaced = {p for p in second if second[p][0] != third[p][0]}
        # The faces are cut to the text, so the style sheet carrying them shows it too.
        shows_text = {"template.xml", "html5/index.html", "html5/fonts.css", "banner_html5.zip",
                      "banner_backup.png"}
        expected = {".pennoria-published"}
        for size in ("", "300x250/", "728x90/"):
            expected |= {size + p for p in shows_text}
        expected = {p.replace("300x250/banner_html5", "300x250/banner_300x250_html5")
                     .replace("728x90/banner_html5", "728x90/banner_728x90_html5") for p in expected}
        self.assertEqual(replaced, expected)
        self.assertIn(b"Soldes", third["728x90/template.xml"][1])

        # Files changed in the folder by someone else are found and written again.
        for name in ("728x90/banner.swf", "res/sky.png", "html5/creative.js", "banner_backup.png"):
            with open(os.path.join(banner, name), "r+b") as f:
                f.write(b"\0")
        os.remove(os.path.join(banner, "728x90", "fs_aux.html"))
        publish()
        fourth = files()
        for name in ("728x90/banner.swf", "res/sky.png", "html5/creative.js", "banner_backup.png",
                     "728x90/fs_aux.html"):
            self.assertEqual(fourth[name][1], third[name][1], name)
        replaced = {p for p in third if third[p][0] != fourth[p][0]}
        self.assertEqual(replaced, {".pennoria-published", "728x90/banner.swf", "res/sky.png",
                                    "html5/creative.js", "banner_backup.png", "728x90/fs_aux.html",
                                    "300x250/res/sky.png", "300x250/html5/creative.js",
                                    "300x250/banner_backup.png"})

        # The text set in bold: the bold face travels instead of the regular one, at every size.
        self.write("p.pbf", TWO_SIZES.format(img="sky.png").replace('size="14"', 'size="14" bold="true"'))
        publish()
        fifth = files()
        for size in ("", "300x250/", "728x90/"):
            self.assertEqual(movies(fifth, size), ["LiberationSansBold.swf", "template.swf"], size)

    def test_strict_fails_a_creative_over_the_ad_rules(self):
        self.write("big.png", png(260, 230, 3))  # about 180 KB that no zip makes smaller
        project = self.write("big.pbf", TWO_SIZES.format(img="big.png"))
        run = self.run_cli("publish", project, "--folder", self.web, "--player", "none")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("over the size ad networks accept", run.stderr)
        run = self.run_cli("publish", project, "--folder", self.web, "--player", "none",
                           "--overwrite", "yes", "--strict")
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("pennoria-cli publish: --strict: banner_html5.zip: ", run.stderr)
        self.assertIn("--strict: 728x90/banner_728x90_html5.zip: ", run.stderr)
        # --help says that the options apply to the run only.
        self.assertIn("neither read", self.run_cli("publish", "--help").stdout)


DESIGN = """<template version="2" demoWidth="300" demoHeight="250">
  <link url="https://design.example/"/>
  <elements>
    <image id="photo" src="photo.png" x="150" y="20" width="120" height="120"/>
    <text id="title" x="10" y="10" width="130" height="60" size="14"><label>Sale</label></text>
    <button id="buy" x="10" y="190" width="120" height="40" url="https://design.example/buy"><label>Buy</label></button>
  </elements>
  <sizes><size width="300" height="250"/><size width="728" height="90"/></sizes>
</template>"""


def csv_field(text):
    return '"' + text.replace('"', '""') + '"'


class Feeds(Harness):
    def design(self):
        self.write("design/photo.png", png(40, 40, 1))
        return self.write("design/design.pbf", DESIGN)

    def variants(self, folder):
        return sorted(os.listdir(folder))

    def test_a_hostile_feed_publishes_every_sound_row_whole_and_reports_the_others(self):
        design = self.design()
        self.write("feed/pics/shoe.png", png(30, 30, 2))
        self.write("feed/private.key", "-----BEGIN PRIVATE KEY-----\n")
        os.chmod(os.path.join(self.root, "feed/private.key"), 0o600)
        os.symlink(os.path.join(self.root, "feed/private.key"),
                   os.path.join(self.root, "feed/pics/secret.png"))
        long_name = "Sneaker " * 25  # 200 characters
        rows = [
            ["Shoe, red", 'He said "hi",\nthen left', "pics/shoe.png", "https://shop.example/1",
             "#FF0000", "https://shop.example/", "9.99"],
            ["Παπούτσι", "Ελληνικά", "", "", "", "", ""],
            ["حذاء", "عربي", "", "", "", "", ""],
            [long_name, long_name, "", "", "", "", ""],
            ["", "", "", "", "", "", ""],
            ["gone", "x", "pics/gone.png", "", "", "", ""],
            ["climb", "x", "../" * 12 + "proc/self/environ", "", "", "", ""],
            ["secret", "x", "pics/secret.png", "", "", "", ""],
            ["Shoe, red", "again", "", "", "", "", ""],
            ["badcolour", "x", "", "", "blue", "", ""],
        ]
        lines = ["name,title,photo,buy.url,buy.color,link,price"]
        lines += [",".join(csv_field(cell) for cell in row) for row in rows]
        # Row 11 was saved in another encoding: its bytes are not UTF-8.
        feed = self.write("feed/feed.csv", ("\ufeff" + "\r\n".join(lines) + "\r\n").encode()
                          + b"latin,Chaussure \xe9t\xe9,,,,,\r\n")
        out = os.path.join(self.root, "out")
        run = self.run_cli("publish", design, "--feed", feed, "--folder", out, "--out-mode", "1")
        self.assertEqual(run.returncode, 1, run.stderr)
        long_folder = ("Sneaker-" * 8)[:64].rstrip("-")
        self.assertEqual(self.variants(out), sorted(
            ["Shoe-red", "2", "3", long_folder, "5", "Shoe-red-2", "ruffle"]))
        for row, name in ((6, "gone"), (7, "climb"), (8, "secret"), (10, "badcolour"), (11, "latin")):
            self.assertIn(f"row {row} ({name}): ", run.stderr)
        self.assertIn("cannot be published", run.stderr)
        self.assertIn('"blue" is not a colour', run.stderr)
        self.assertIn('row 11 (latin): the column "title" is not UTF-8 text', run.stderr)
        self.assertEqual(run.stderr.count('the column "price" names nothing'), 1, run.stderr)
        # The long name is published as drawn, and said not to fit where it does not: the
        # 728x90 size has room for it on one line at a legible size.
        self.assertIn(f"row 4 ({long_folder}): the text of title does not fit its box at 300x250",
                      run.stderr)
        self.assertNotIn("does not fit its box at 728x90", run.stderr)
        self.assertIn("published 6 of 11 variants; 5 failed; 1 with a text that does not fit",
                      run.stderr)
        self.assertNotIn("dialog:", run.stderr)

        # A variant: every size, the creatives, the backup images, the pages on the one player.
        shoe = os.path.join(out, "Shoe-red")
        for name in ("banner.swf", "banner.html", "template.xml", "banner_html5.zip",
                     "banner_backup.png", "728x90/banner_728x90_html5.zip",
                     "728x90/banner_backup.png", "728x90/banner.html", "res/shoe.png"):
            self.assertTrue(os.path.isfile(os.path.join(shoe, name)), name)
        self.assertFalse(os.path.exists(os.path.join(shoe, "ruffle")))
        with open(os.path.join(shoe, "banner.html"), encoding="utf-8") as f:
            self.assertIn("../ruffle/ruffle.js", f.read())
        with open(os.path.join(shoe, "728x90", "banner.html"), encoding="utf-8") as f:
            self.assertIn("../../ruffle/ruffle.js", f.read())
        with open(os.path.join(shoe, "template.xml"), encoding="utf-8") as f:
            project = f.read()
        self.assertIn("He said \"hi\",\nthen left", project)
        self.assertIn('url="https://shop.example/1"', project)
        self.assertIn('color="#FF0000"', project)
        self.assertIn('<link url="https://shop.example/"', project)
        with open(os.path.join(out, "2", "template.xml"), encoding="utf-8") as f:
            self.assertIn("Ελληνικά", f.read())
        # An empty cell keeps the design's value.
        with open(os.path.join(out, "5", "template.xml"), encoding="utf-8") as f:
            kept = f.read()
        self.assertIn("<label>Sale</label>", kept)
        self.assertIn("res/photo.png", kept)
        # Nothing half-written: no staging folder, no temporaries.
        for dirpath, dirnames, files in os.walk(out):
            for name in dirnames + files:
                self.assertFalse(name.startswith(".pennoria-feed-"), os.path.join(dirpath, name))
                self.assertNotIn(".pennoria-tmp-", name)

        # Again: existing variants are kept unless --overwrite yes replaces them whole.
        run = self.run_cli("publish", design, "--feed", feed, "--folder", out, "--out-mode", "1")
        self.assertIn("row 1 (Shoe-red): its folder", run.stderr)
        self.write("out/Shoe-red/stale.txt", "old")
        run = self.run_cli("publish", design, "--feed", feed, "--folder", out, "--out-mode", "1",
                           "--overwrite", "yes")
        self.assertIn("published 6 of 11 variants", run.stderr)
        self.assertFalse(os.path.exists(os.path.join(shoe, "stale.txt")))
        self.assertTrue(os.path.isfile(os.path.join(shoe, "banner_html5.zip")))

        # A text that does not fit fails the run only under --strict.
        only = self.write("feed/long.csv", "name,title\nlong," + long_name + "\n")
        common = ["--feed", only, "--out-mode", "2", "--player", "none", "--html5", "no"]
        run = self.run_cli("publish", design, "--folder", out + "-lax", *common)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("row 1 (long): the text of title does not fit its box", run.stderr)
        run = self.run_cli("publish", design, "--folder", out + "-strict", "--strict", *common)
        self.assertEqual(run.returncode, 1, run.stderr)

    def test_shards_publish_every_row_once(self):
        design = self.design()
        rows = ["name,title"] + [f"item {n},Title {n}" for n in range(1, 14)]
        feed = self.write("feed.csv", "\n".join(rows) + "\n")
        everything = sorted(f"item-{n}" for n in range(1, 14))
        common = ["--feed", feed, "--out-mode", "2", "--player", "none", "--html5", "no"]
        out = os.path.join(self.root, "shards")
        counts = []
        for k in range(1, 5):
            before = set(os.listdir(out)) if os.path.isdir(out) else set()
            run = self.run_cli("publish", design, "--folder", out, "--shard", f"{k}/4", *common)
            self.assertEqual(run.returncode, 0, run.stderr)
            mine = set(os.listdir(out)) - before
            counts.append(len(mine))
            # Row n belongs to shard (n mod 4) + 1.
            self.assertEqual(mine, {f"item-{n}" for n in range(1, 14) if n % 4 == k - 1})
        self.assertEqual(counts, [3, 4, 3, 3])
        self.assertEqual(self.variants(out), everything)
        for wrong in ("0/4", "5/4", "2", "a/b"):
            run = self.run_cli("publish", design, "--folder", out, "--shard", wrong, *common)
            self.assertEqual(run.returncode, 2, wrong)

        # README's line: the four shards side by side under GNU parallel.
        together = os.path.join(self.root, "parallel")
        line = ("parallel " + self.cli + " publish " + design + " --folder " + together +
                " --shard {}/4 " + " ".join(common) + " ::: 1 2 3 4")
        run = subprocess.run(["bash", "-c", line], capture_output=True, text=True, env=self.env,
                             timeout=600)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.variants(together), everything)

    def test_ten_thousand_rows_are_read_in_bounded_memory(self):
        design = self.design()
        # About 20 MB of feed; one row of it is published, every row is read and named.
        filler = "x" * 2000

        def feed_of(count):
            return self.write(f"feed{count}.csv",
                              "name,title,notes\n" + "".join(f"row {n},T{n},{filler}\n"
                                                             for n in range(count)))
        peak = []
        for count in (10, 10000):
            measure = ("import resource, subprocess, sys; "
                       "r = subprocess.run(sys.argv[1:], capture_output=True, text=True); "
                       "print(r.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss);"
                       "sys.stderr.write(r.stderr)")
            run = subprocess.run([sys.executable, "-c", measure, self.cli, "publish", design,
                                  "--feed", feed_of(count), "--folder",
                                  os.path.join(self.root, f"out{count}"), "--shard", f"1/{count}",
                                  "--out-mode", "2", "--player", "none", "--html5", "no"],
                                 capture_output=True, text=True, env=self.env, timeout=600)
            code, kilobytes = map(int, run.stdout.split())
            self.assertEqual(code, 0, run.stderr)
            self.assertIn(f"(shard 1/{count} of a feed of {count} rows)", run.stderr)
            peak.append(kilobytes)
        self.assertEqual(os.listdir(os.path.join(self.root, "out10000")), ["row-9999"])
        # Holding the feed would take 20 MB more.
        self.assertLess(peak[1] - peak[0], 8 * 1024, peak)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
