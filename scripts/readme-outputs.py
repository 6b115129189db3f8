#!/usr/bin/env python3
"""The README's sample outputs are the recorder's own. Each block that
follows a line

    <!-- output of: vexilo-record ARGS... -->

holds "$ vexilo-record ARGS..." and what the recorder prints for it, run in
a folder holding the README's logs (scripts/readme-logs.py) under ru_RU,
the locale those logs were written in.

    scripts/readme-outputs.py BUILD_DIR           rewrites the blocks
    scripts/readme-outputs.py BUILD_DIR --check   says which differ, exit 1"""
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
BLOCK = re.compile(r"(<!-- output of: (vexilo-record [^\n]*?) -->\n```\n)(.*?)(```\n)", re.S)


def output_of(recorder, command, folder):
    args = shlex.split(command)[1:]
    env = dict(os.environ, LC_ALL="ru_RU.UTF-8")
    run = subprocess.run([recorder, *args], cwd=folder, env=env, capture_output=True, text=True)
    return f"$ {command}\n{run.stdout}{run.stderr}"


def main():
    recorder = str(pathlib.Path(sys.argv[1]).resolve() / "recorder" / "vexilo-record")
    check = "--check" in sys.argv[2:]
    readme = ROOT / "README.md"
    text = readme.read_text(encoding="utf-8")
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([str(ROOT / "scripts" / "readme-logs.py"), folder], check=True)
        differ = []

        def replace(match):
            output = output_of(recorder, match.group(2), folder)
            if output != match.group(3):
                differ.append(match.group(2))
            return match.group(1) + output + match.group(4)

        new = BLOCK.sub(replace, text)
    if not BLOCK.search(text):
        sys.exit("readme-outputs: no output block in README.md")
    if check:
        for command in differ:
            print(f"readme-outputs: README.md shows another output for: {command}")
        print(f"readme-outputs: {len(differ)} of {len(BLOCK.findall(text))} blocks differ")
        sys.exit(1 if differ else 0)
    readme.write_text(new, encoding="utf-8")


main()
