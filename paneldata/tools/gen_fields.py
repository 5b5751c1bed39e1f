#!/usr/bin/env python3
"""Writes paneldata/fields.h and paneldata/paramschema_data.cpp from tools/fields.txt.

The outputs are committed, so the build needs only a compiler; run this script again after a
change of fields.txt:  python3 paneldata/tools/gen_fields.py
With --check it only reports whether the committed outputs match fields.txt.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

STRUCT_SIZES = {0: 10680, 1: 2912, 2: 340, 3: 172, 4: 72, 5: 1472, 7: 32, 9: 8, 11: 28, 13: 56,
                15: 28, 17: 268, 19: 664, 21: 4, 23: 12, 25: 8, 27: 36, 29: 24}

SCHEMA_KIND = {'bits': 1, 'word': 2, 'flags': 4, 'state': 9, 'status': 12, 'learn': 40,
               'delete': 41}


class Field:
    def __init__(self, struct, offset, layout, name, named_bits, part):
        self.struct, self.offset, self.layout, self.name = struct, offset, layout, name
        self.named_bits, self.part = named_bits, part
        self.kind = 'Value'
        self.count = 1      # elements or rows
        self.columns = 0    # values per row of a u32 table
        self.stride = 4     # bytes between elements or rows
        self.bits = 0       # used bits per word of a bit set
        self.size = 4       # bytes incl. unused ones
        self.schema = None  # (kind, first, second) for one-record fields
        self.parse()

    def parse(self):
        lay = self.layout
        m = re.fullmatch(r'(u32|i32|u16)', lay)
        if m:
            self.kind = {'u32': 'Value', 'i32': 'Signed', 'u16': 'Value16'}[lay]
            self.size = self.stride = 2 if lay == 'u16' else 4
            return
        m = re.fullmatch(r'u32x(\d+)(?:x(\d+))?', lay)
        if m:
            self.kind = 'Values'
            if m[2]:
                self.count, self.columns = int(m[1]), int(m[2])
                self.stride = 4 * self.columns
            else:
                self.count = int(m[1])
            self.size = self.count * self.stride
            return
        m = re.fullmatch(r'bytes(\d+)(?:x(\d+))?(?:\+(\d+))?', lay)
        if m:
            self.kind = 'Bytes'
            if m[2]:
                self.count, self.stride = int(m[1]), int(m[2])
            else:
                self.count, self.stride = 1, int(m[1])
            self.size = self.count * self.stride + int(m[3] or 0)
            return
        m = re.fullmatch(r'(bits|learn|delete)(\d+)(?:x(\d+))?', lay)
        if m:
            self.kind = {'bits': 'BitSet', 'learn': 'Learn', 'delete': 'Delete'}[m[1]]
            if m[3]:
                self.count, self.bits = int(m[2]), int(m[3])
            else:
                self.bits = int(m[2])
            self.size = 4 * self.count
            self.schema = (SCHEMA_KIND[m[1]], int(m[2]), int(m[3] or 0))
            return
        m = re.fullmatch(r'word(?:x(\d+))?', lay)
        if m:
            self.kind = 'Word'
            self.count = int(m[1] or 1)
            self.size = 4 * self.count
            self.schema = (2, 0, 0)
            return
        m = re.fullmatch(r'(flags|status|state)(\d+)?', lay)
        if m:
            self.kind = {'flags': 'Flags', 'status': 'Status', 'state': 'State'}[m[1]]
            self.count = int(m[2] or 1)
            self.size = 4 * self.count
            return
        sys.exit('unknown layout %r of %s' % (lay, self.name))


def read_fields(path):
    structs = []  # (number, name, namespace, [fields])
    for raw in open(path):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        t = line.split()
        if t[0] == 'STRUCT':
            structs.append((int(t[1]), t[2], t[3], []))
            continue
        part = t[0].startswith('=')
        bits = [(n, int(b)) for n, b in (x.split(':') for x in t[3:])]
        structs[-1][3].append(Field(structs[-1][0], int(t[0].lstrip('=')), t[1], t[2], bits, part))
    return structs


def schema_records(structs):
    recs = []
    for no, sname, _, fields in structs:
        flag_word = 0
        for f in fields:
            if f.schema:
                base = f.name + (' (RTC update)' if f.name == 'system_date' else '')
                recs.append((f.schema[0], f.schema[1], f.schema[2], no, sname, f.offset, base))
            elif f.kind == 'Flags':
                for n, b in f.named_bits:
                    recs.append((4, flag_word, b, no, sname, f.offset, n))
                flag_word += 1
            elif f.kind == 'Status':
                for n, b in f.named_bits:
                    recs.append((12, 0, b, no, sname, f.offset, n))
            elif f.kind == 'State' and f.layout == 'state':
                for n, b in f.named_bits:
                    recs.append((9, 1, b, no, sname, f.offset, n))
            elif f.kind == 'State':
                for i in range(f.count):
                    for n, b in f.named_bits:
                        recs.append((9, f.count, b, no, sname, f.offset + 4 * i, '%s(%d)' % (n, i)))
    return recs


def header(structs):
    out = ['#pragma once',
           '// Generated by paneldata/tools/gen_fields.py from paneldata/tools/fields.txt: edit those.',
           '//',
           '// Byte offsets, widths and bit numbers of the fields of the panel structures, one namespace',
           '// per structure (paneldata::cfg, paneldata::stat, paneldata::bus_bstat, paneldata::kstat,',
           '// paneldata::lstat, paneldata::log, paneldata::evt_system ... paneldata::evt_extender).',
           '// In each namespace:',
           '//   kNo, kSize     structure number and size; event structures: kNo is the incoming copy,',
           '//                  kWorkNo the working copy (same layout)',
           '//   Name           byte offset of the field, or of the word that holds the named bit',
           '//   Name_Bit       bit number of a flag, status bit or state value (the state word holds',
           '//                  exactly 1u << Name_Bit)',
           '//   Name_Count     number of elements: entries, rows, or words of a state family',
           '//   Name_Stride    bytes from one element or row to the next (element i at Name + i * stride)',
           '//   Name_Columns   values per row of a two-dimensional value table',
           '//   Name_Bits      used bits per word of a bit set (element i = bit i)',
           '//   Name_Size      bytes the field occupies, unused padding included',
           '// Code outside namespace paneldata writes paneldata::stat (or an alias): with a using-directive',
           '// at global scope, stat:: is ambiguous with the POSIX struct stat.',
           '',
           '#include <cstdint>',
           '',
           '#include "paneldata/structures.h"',
           '',
           'namespace paneldata {',
           '']
    for no, sname, ns, fields in structs:
        out.append('namespace %s {' % ns)
        out.append('inline constexpr int kNo = %d;  // %s' % (no, sname))
        if no >= 6:
            out.append('inline constexpr int kWorkNo = %d;' % (no - 1))
        out.append('inline constexpr uint32_t kSize = %d;' % STRUCT_SIZES[no])
        seen = set()
        for f in fields:
            if f.name in seen:  # the same word named twice (bottom_part and the keypad number)
                continue
            seen.add(f.name)
            c = 'inline constexpr uint32_t %s' % f.name
            out.append('%s = %d;  // %s' % (c, f.offset, f.layout))
            if f.count > 1 or f.kind in ('Values', 'Bytes'):
                out.append('inline constexpr uint32_t %s_Count = %d;' % (f.name, f.count))
                out.append('inline constexpr uint32_t %s_Stride = %d;' % (f.name, f.stride))
            if f.columns:
                out.append('inline constexpr uint32_t %s_Columns = %d;' % (f.name, f.columns))
            if f.bits:
                out.append('inline constexpr uint32_t %s_Bits = %d;' % (f.name, f.bits))
            if f.count > 1 or f.kind == 'Bytes' or f.size not in (4,):
                out.append('inline constexpr uint32_t %s_Size = %d;' % (f.name, f.size))
            for n, b in f.named_bits:
                out.append('inline constexpr uint32_t %s = %d;' % (n, f.offset))
                out.append('inline constexpr int %s_Bit = %d;' % (n, b))
                if f.count > 1:
                    out.append('inline constexpr uint32_t %s_Count = %d;' % (n, f.count))
                    out.append('inline constexpr uint32_t %s_Stride = 4;' % n)
        out.append('}  // namespace %s' % ns)
        out.append('')
    out.append('}  // namespace paneldata')
    return '\n'.join(out) + '\n'


def cstr(s):
    return '"%s"' % s


def source(structs, recs):
    kinds = {'Value': 'kValue', 'Signed': 'kSigned', 'Value16': 'kValue16', 'Values': 'kValues',
             'Bytes': 'kBytes', 'BitSet': 'kBitSet', 'Learn': 'kLearn', 'Delete': 'kDelete',
             'Word': 'kWord', 'Flags': 'kFlags', 'Status': 'kStatus', 'State': 'kState'}
    fields = [f for s in structs for f in s[3]]
    out = ['// Generated by paneldata/tools/gen_fields.py from paneldata/tools/fields.txt: edit those.',
           '#include "paneldata/paramschema.h"',
           '',
           'namespace paneldata {',
           '',
           'static_assert(kParamSchemaCount == %d);' % len(recs),
           'static_assert(kFieldLayoutCount == %d);' % len(fields),
           '',
           'const ParamSchemaRecord ParamSchema[kParamSchemaCount] = {']
    for r in recs:
        out.append('    {%d, %d, %d, %d, %s, %d, %s},' % (r[0], r[1], r[2], r[3], cstr(r[4]), r[5], cstr(r[6])))
    out += ['};', '', 'const FieldLayoutEntry FieldLayout[kFieldLayoutCount] = {']
    for f in fields:
        out.append('    {%d, FieldKind::%s, %d, %d, %d, %d, %d, %d, %s, %s},' % (
            f.struct, kinds[f.kind], f.offset, f.size, f.count, f.columns, f.stride, f.bits,
            'true' if f.part else 'false', cstr(f.name)))
    out += ['};', '', '}  // namespace paneldata']
    return '\n'.join(out) + '\n'


def main():
    structs = read_fields(os.path.join(HERE, 'fields.txt'))
    recs = schema_records(structs)
    outputs = {'fields.h': header(structs), 'paramschema_data.cpp': source(structs, recs)}
    if '--check' in sys.argv[1:]:
        stale = [name for name, text in outputs.items()
                 if open(os.path.join(ROOT, name)).read() != text]
        if stale:
            sys.exit('out of date with tools/fields.txt: %s (run tools/gen_fields.py)' % ', '.join(stale))
        return
    for name, text in outputs.items():
        open(os.path.join(ROOT, name), 'w').write(text)
    print('%d schema records, %d fields' % (len(recs), sum(len(s[3]) for s in structs)))


if __name__ == '__main__':
    main()
