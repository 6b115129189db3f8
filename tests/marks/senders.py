#!/usr/bin/env python3
"""Runs each of the README's mark senders (the block after a line
"<!-- mark sender: LANG -->") under the recorder, and checks that its mark
is in the log; then runs each once more with no recording to listen, where
it must end at once and quietly.

    senders.py RECORDER README CONTRIB_MARKS_FOLDER"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"<!-- mark sender: (\w+) -->\n```\w*\n(.*?)```\n", re.S)
TEXT = "loading the index"


def program(lang, code, folder, headers):
    """The command that runs a sender, made in folder."""
    path = os.path.join(folder, "sender." + {"sh": "sh", "python": "py", "c": "c", "node": "js"}[lang])
    with open(path, "w") as out:
        out.write(code)
    if lang == "c":
        binary = os.path.join(folder, "sender")
        subprocess.run(["cc", "-Wall", "-Werror", "-I", headers, path, "-o", binary], check=True)
        return [binary]
    return {"sh": ["sh"], "python": ["python3"], "node": ["node"]}[lang] + [path]


def main():
    recorder, readme, headers = sys.argv[1:4]
    blocks = BLOCK.findall(open(readme, encoding="utf-8").read())
    langs = [lang for lang, _ in blocks]
    if sorted(langs) != ["c", "node", "python", "sh"]:
        print("expected a sender each for sh, python, c and node in the README, found", langs)
        return 1
    env = dict(os.environ, PATH=os.path.dirname(recorder) + os.pathsep + os.environ["PATH"])
    env.pop("VEXILO_MARKS", None)
    failed = False
    for lang, code in blocks:
        if lang == "node" and not shutil.which("node"):
            print("node: skipped, no node on PATH")
            continue
        with tempfile.TemporaryDirectory() as folder:
            command = program(lang, code, folder, headers)
            log = os.path.join(folder, "sender.log")
            run = subprocess.run([recorder, "-q", "-o", log, "--", *command], env=env, capture_output=True,
                                 text=True)
            marks = [line for line in open(log, encoding="utf-8") if line.startswith("# vexilo-record mark\t")]
            said = marks[0].rstrip("\r\n").split("\t")[-1] if marks else None
            alone = subprocess.run(command, env=env, capture_output=True, text=True, timeout=60)
            ok = run.returncode == 0 and said == TEXT and alone.returncode == 0 and not alone.stderr
            print(f"{lang}: {'ok' if ok else 'FAILED'}: mark {said!r}, status {run.returncode}; "
                  f"with nobody listening, status {alone.returncode} {alone.stderr!r}")
            failed |= not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
