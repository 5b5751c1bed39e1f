#!/usr/bin/env python3
"""Writes orvanta/config/configitemtable_data.cpp and orvanta/config/tests/configitemsource_data.cpp
from tools/items.txt.

The outputs are committed, so the build needs only a compiler; run this script again after a
change of items.txt:  python3 orvanta/config/tools/gen_items.py
With --check it only reports whether the committed outputs match items.txt.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONFIG = os.path.dirname(HERE)

KINDS = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 17, 18, 21, 22, 23, 24, 25, 26, 27, 31, 32, 33,
         34, 35, 36, 37, 38, 40, 41, 44, 45, 50, 51, 52, 53}
NO_STORAGE_KINDS = {34, 35, 36, 37, 38}
HOOKS = {'AcceptItemChange', 'CheckChannelTypeRule', 'GetChannelTypeTextId',
         'GetChannelAddressTextId', 'OnDelinquencyItemChanged', 'OnCanBusItemChanged',
         'OnNetworkItemChanged', 'OnIpItemChanged', 'LearnPendant', 'DeletePendant',
         'LearnRadioOutput', 'DeleteRadioOutput', 'LearnRadioZone', 'DeleteRadioZone',
         'PairKeypad', 'RemoveKeypad', 'LearnAccessTag', 'DeleteAccessTag'}
GETTERS = {'GetBatteryVoltageText', 'GetRFModuleVersionText', 'GetGSMModuleInfoText',
           'GetEthernetInfoText'}
BUTTONS = {'EditPendantButtons', 'EditOutputDevice', 'EditZoneDevice', 'EditControlMenu',
           'EditFunctionButtons', 'EditVoiceMessage'}
# Counts of the editor's tree, pinned in the generated source.
TABLE_COUNTS = {'ConfigItemTable': (11, 81, 391)}
TREE_SIZES = {'ConfigItemTable': 'kConfigSectionCount + 1', 'PropertiesItemTable': '2'}
LANGUAGE_TEXT_COUNT = 874
CFG_SIZE = 10680

NAME = re.compile(r'(\d+) "([^"]*)"')


def fail(lineno, message):
    sys.exit('items.txt:%d: %s' % (lineno, message))


class Item:
    def __init__(self, lineno, cols):
        if len(cols) != 8:
            fail(lineno, 'an item has 8 columns')
        m = re.fullmatch(r'(\d+)( swap)?', cols[0])
        if not m:
            fail(lineno, 'bad item number %r' % cols[0])
        self.number, self.swap = int(m[1]), bool(m[2])
        self.name, self.english = parse_name(lineno, cols[1])
        self.kind = int(cols[2])
        if self.kind not in KINDS:
            fail(lineno, 'unknown kind %d' % self.kind)
        self.c, self.r = (int(x) for x in cols[3].split(','))
        self.b = 0 if cols[4] == '-' else int(cols[4])
        self.has_offset = cols[5] != '-'
        self.offset = int(cols[5]) if self.has_offset else 0
        self.key = '' if cols[6] == '-' else cols[6]
        for v in (self.c, self.r, self.b):
            if not 0 <= v <= 255:
                fail(lineno, 'dimension or bit out of range')
        if not 0 <= self.offset < CFG_SIZE:
            fail(lineno, 'offset outside CFG')
        if self.key and not self.has_offset:
            fail(lineno, 'a file key without an offset')
        self.shown, self.not_displayed, self.button = True, False, ''
        self.attrs = []  # (key, number, hook, getter)
        for a in [] if cols[7] == '-' else [x.strip() for x in cols[7].split(';')]:
            self.parse_attribute(lineno, a)

    def parse_attribute(self, lineno, text):
        if text == 'not shown':
            self.shown = False
            return
        if text == 'not displayed':
            self.not_displayed = True
            return
        word, _, value = text.partition(' ')
        if word in ('min', 'max'):
            self.attrs.append(('CFG_ATTR_MIN' if word == 'min' else 'CFG_ATTR_MAX', int(value),
                               'nullptr', 'nullptr'))
        elif word in ('hook', 'after-store'):
            hook = 'AcceptItemChange' if value == 'accept' else value
            if hook not in HOOKS:
                fail(lineno, 'unknown hook %r' % hook)
            key = 'CFG_ATTR_HOOK' if word == 'hook' else 'CFG_ATTR_AFTER_STORE'
            self.attrs.append((key, 0, '&' + hook, 'nullptr'))
        elif word == 'info':
            if value not in GETTERS:
                fail(lineno, 'unknown getter %r' % value)
            self.attrs.append(('CFG_ATTR_INFO', 0, 'nullptr', '&' + value))
        elif word == 'button':
            if value not in BUTTONS:
                fail(lineno, 'unknown button action %r' % value)
            self.button = value
        else:
            fail(lineno, 'unknown attribute %r' % text)
        keys = [a[0] for a in self.attrs]
        if len(keys) != len(set(keys)):
            fail(lineno, 'a key given twice')


def parse_name(lineno, text):
    m = NAME.fullmatch(text)
    if not m or int(m[1]) >= LANGUAGE_TEXT_COUNT:
        fail(lineno, 'bad name %r' % text)
    return int(m[1]), m[2]


def read_items(path):
    trees = []  # (root, [(icon, name, english, [(name, english, transposed, [Item])])])
    for lineno, raw in enumerate(open(path), 1):
        line = raw.strip()
        if not line or line.startswith('#'):  # names hold '#', so only whole-line comments
            continue
        word, _, rest = line.partition(' ')
        cols = [c.strip() for c in rest.split('|')]
        if word == 'TREE':
            trees.append((rest.strip(), []))
        elif word == 'SECTION':
            name, english = parse_name(lineno, cols[1])
            icon = int(cols[2].split()[1])
            if int(cols[0]) != len(trees[-1][1]):
                fail(lineno, 'sections out of order')
            trees[-1][1].append((icon, name, english, []))
        elif word == 'PAGE':
            name, english = parse_name(lineno, cols[1])
            s, p = (int(x) for x in cols[0].split('.'))
            sections = trees[-1][1]
            if s != len(sections) - 1 or p != len(sections[-1][3]):
                fail(lineno, 'pages out of order')
            sections[-1][3].append((name, english, cols[2] == 'transposed', []))
        elif word == 'ITEM':
            item = Item(lineno, cols)
            if not item.has_offset and item.kind not in NO_STORAGE_KINDS and \
                    trees[-1][0] == 'ConfigItemTable':
                fail(lineno, 'an item of kind %d stores a value' % item.kind)
            trees[-1][1][-1][3][-1][3].append(item)
        else:
            fail(lineno, 'unknown line %r' % word)
    for root, sections in trees:
        if root in TABLE_COUNTS:
            pages = [p for s in sections for p in s[3]]
            counts = (len(sections), len(pages), sum(len(p[3]) for p in pages))
            if counts != TABLE_COUNTS[root]:
                sys.exit('items.txt: %s has %s sections, pages, items' % (root, counts))
    return trees


def cstr(s):
    return '"%s"' % s.replace('\\', '\\\\').replace('"', '\\"')


def tree_source(root, sections):
    out = []
    prefix = {'ConfigItemTable': 'k', 'PropertiesItemTable': 'kProp'}[root]
    for s, (icon, sname, senglish, pages) in enumerate(sections):
        out.append('// Section %d, %d %s' % (s, sname, cstr(senglish)))
        for p, (pname, penglish, transposed, items) in enumerate(pages):
            tag = '%s%d_%d' % (prefix, s, p)
            out.append('')
            out.append('// %d.%d %s' % (s, p, cstr(penglish)))
            for i, it in enumerate(items):
                attr = 'nullptr'
                for n, (key, number, hook, getter) in reversed(list(enumerate(it.attrs))):
                    name = '%sA%d_%d' % (tag, i, n)
                    out.append('constexpr CFG_ITEM_ATTR %s = {%s, %d, %s, %s, %s};' % (
                        name, key, number, hook, getter, attr))
                    attr = '&' + name
                out.append('constexpr CFG_ITEM %sI%d = {%d, %s, %d, %d, %d, %d, %d, %d, %s, %s};'
                           '  // %s' % (tag, i, it.kind, 'true' if it.shown else 'false', it.c,
                                        it.r, it.b, it.name, it.offset, it.number,
                                        'true' if it.swap else 'false', attr, cstr(it.english)))
            out.append('const CFG_ITEM* const %sItems[] = {' % tag)
            out.append(''.join('    &%sI%d,\n' % (tag, i) for i in range(len(items))) +
                       '    nullptr};')
            out.append('constexpr CFG_PAGE %s = {%d, %d, %sItems};' % (tag, pname,
                                                                       1 if transposed else 0, tag))
        out.append('const CFG_PAGE* const %s%dPages[] = {' % (prefix, s))
        out.append(''.join('    &%s%d_%d,\n' % (prefix, s, p) for p in range(len(pages))) +
                   '    nullptr};')
        out.append('constexpr CFG_SECTION %s%d = {%d, %d, %s%dPages};' % (prefix, s, icon, sname,
                                                                         prefix, s))
        out.append('')
    return out


def table_source(trees):
    out = ['// Generated by orvanta/config/tools/gen_items.py from orvanta/config/tools/items.txt:',
           '// edit those.',
           '// clang-format off',
           '#include "orvanta/config/configitemtable.h"',
           '#include "orvanta/config/deviceactions.h"',
           '#include "orvanta/config/infogetters.h"',
           '#include "orvanta/config/itemhooks.h"',
           '',
           '// CFG_ITEM_ATTR: key, number, hook, getter, next.',
           '// CFG_ITEM: kind, shown, C, R, b, name, offset, number, swap, attributes.',
           '// CFG_PAGE: name, transposed, items. CFG_SECTION: icon, name, pages.',
           '',
           'namespace {',
           '']
    for root, sections in trees:
        out += tree_source(root, sections)
    out += ['}  // namespace', '']
    for root, sections in trees:
        prefix = {'ConfigItemTable': 'k', 'PropertiesItemTable': 'kProp'}[root]
        if root in TABLE_COUNTS:
            s, p, i = TABLE_COUNTS[root]
            out += ['static_assert(kConfigSectionCount == %d);' % s,
                    'static_assert(kConfigPageCount == %d);' % p,
                    'static_assert(kConfigItemCount == %d);' % i]
        out.append('const CFG_SECTION* const %s[%s] = {' % (root, TREE_SIZES[root]))
        out.append(''.join('    &%s%d,\n' % (prefix, s) for s in range(len(sections))) +
                   '    nullptr};')
        out.append('')
    return '\n'.join(out).rstrip('\n') + '\n'


def source_source(trees):
    out = ['// Generated by orvanta/config/tools/gen_items.py from orvanta/config/tools/items.txt:',
           '// edit those.',
           '// clang-format off',
           '#include "orvanta/config/tests/configitemsource.h"',
           '',
           'const SectionSource kSectionSources[] = {']
    for t, (root, sections) in enumerate(trees):
        for s, sec in enumerate(sections):
            out.append('    {%d, %d, %s},' % (t, s, cstr(sec[2])))
    out += ['};', 'const size_t kSectionSourceCount = std::size(kSectionSources);', '',
            'const PageSource kPageSources[] = {']
    for t, (root, sections) in enumerate(trees):
        for s, sec in enumerate(sections):
            for p, page in enumerate(sec[3]):
                out.append('    {%d, %d, %d, %s},' % (t, s, p, cstr(page[1])))
    out += ['};', 'const size_t kPageSourceCount = std::size(kPageSources);', '',
            'const ItemSource kItemSources[] = {']
    for t, (root, sections) in enumerate(trees):
        for s, sec in enumerate(sections):
            for p, page in enumerate(sec[3]):
                for i, it in enumerate(page[3]):
                    out.append('    {%d, %d, %d, %d, %s, %s, %s, %s, %s},' % (
                        t, s, p, i, cstr(it.english), 'true' if it.has_offset else 'false',
                        cstr(it.key), cstr(it.button), 'true' if it.not_displayed else 'false'))
    out += ['};', 'const size_t kItemSourceCount = std::size(kItemSources);']
    return '\n'.join(out) + '\n'


def main():
    trees = read_items(os.path.join(HERE, 'items.txt'))
    outputs = {'configitemtable_data.cpp': table_source(trees),
               os.path.join('tests', 'configitemsource_data.cpp'): source_source(trees)}
    if '--check' in sys.argv[1:]:
        stale = [name for name, text in outputs.items()
                 if open(os.path.join(CONFIG, name)).read() != text]
        if stale:
            sys.exit('out of date with tools/items.txt: %s (run tools/gen_items.py)' %
                     ', '.join(stale))
        return
    for name, text in outputs.items():
        open(os.path.join(CONFIG, name), 'w').write(text)
    items = sum(len(p[3]) for s in trees[0][1] for p in s[3])
    attrs = sum(len(it.attrs) for s in trees[0][1] for p in s[3] for it in p[3])
    print('%d sections, %d items, %d attribute records' % (len(trees[0][1]), items, attrs))


if __name__ == '__main__':
    main()
