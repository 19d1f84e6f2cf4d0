#!/usr/bin/env python3
"""Checks the English catalogue against the sources.

The catalogue is brought up to date from src/ by the toolkit's update tool, into a copy,
and every text must then have a finished English translation: a text new in the code
arrives unfinished, one whose translation was never written is empty, one that is left
Japanese or loses a %1 would show wrong. Usage: check_catalogue.py LUPDATE SOURCE_DIR TS
"""

import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

JAPANESE = re.compile('[\u3000-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef]')
PLACEHOLDER = re.compile(r'%\d')


def problems_of(ts_path):
    problems = []
    for context in ElementTree.parse(ts_path).getroot().iter('context'):
        for message in context.iter('message'):
            source = message.findtext('source') or ''
            translation = message.find('translation')
            kind = translation.get('type') if translation is not None else 'missing'
            text = translation.text if translation is not None else None
            where = f'{context.findtext("name")}: {source!r}'
            if kind in ('vanished', 'obsolete'):
                problems.append(f'{where}: in the catalogue but no longer in the code')
            elif kind == 'unfinished' or not text:
                problems.append(f'{where}: no finished English translation')
            elif JAPANESE.search(text):
                problems.append(f'{where}: the translation {text!r} is still Japanese')
            elif sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(text)):
                problems.append(f'{where}: the translation {text!r} changes the placeholders')
    return problems


def main():
    lupdate, source_dir, ts = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        copy = f'{work}/inkveil_en.ts'
        shutil.copyfile(ts, copy)
        subprocess.run([lupdate, '-silent', '-locations', 'none', '-source-language', 'ja',
                        '-target-language', 'en', source_dir, '-ts', copy], check=True)
        problems = problems_of(copy)
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} problem(s) in {ts}; update it with lupdate -no-obsolete '
              '-locations none and write the missing translations')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
