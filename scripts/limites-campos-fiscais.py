#!/usr/bin/env python3
"""Writes the table of src/fiscal/LimitesCampos.cpp.

Longest text each element of the NF-e 4.00 and CT-e 4.00 documents may hold, read from the
official schema packages: prints a C++ table of (local name, maximum length) pairs. A name
declared anywhere without a length facet gets no entry (the general limit applies to it).

    python3 scripts/limites-campos-fiscais.py ../shared/fiscal-schemas/nfe-4.00 ../shared/fiscal-schemas/cte-4.00
"""
import glob, os, sys
import xml.etree.ElementTree as ET

XS = '{http://www.w3.org/2001/XMLSchema}'

def load(folders):
    simple = {}     # named simpleType -> element
    elements = []   # (name, element node)
    for folder in folders:
        for path in sorted(glob.glob(os.path.join(folder, '*.xsd'))):
            root = ET.parse(path).getroot()
            for st in root.iter(XS + 'simpleType'):
                if st.get('name'):
                    simple.setdefault(st.get('name'), st)
            for el in root.iter(XS + 'element'):
                if el.get('name'):
                    elements.append((el.get('name'), el))
    return simple, elements

def facet_len(st, simple, seen=()):
    r = st.find(XS + 'restriction')
    if r is None:
        u = st.find(XS + 'union')
        return None
    for tag in ('maxLength', 'length'):
        f = r.find(XS + tag)
        if f is not None:
            return int(f.get('value'))
    base = r.get('base')
    inner = r.find(XS + 'simpleType')
    if inner is not None:
        return facet_len(inner, simple, seen)
    if base:
        name = base.split(':')[-1]
        if name in simple and name not in seen:
            return facet_len(simple[name], simple, seen + (name,))
    return None

def main():
    simple, elements = load(sys.argv[1:])
    limits = {}
    unlimited = set()
    for name, el in elements:
        n = None
        st = el.find(XS + 'simpleType')
        if st is not None:
            n = facet_len(st, simple)
        elif el.get('type'):
            t = el.get('type').split(':')[-1]
            if t in simple:
                n = facet_len(simple[t], simple)
            else:
                continue   # a complex type: its children are checked
        else:
            continue
        if n is None:
            unlimited.add(name)
        else:
            limits[name] = max(n, limits.get(name, 0))
    # A name declared somewhere without a length keeps no limit of its own.
    for name in unlimited:
        limits.pop(name, None)
    for name in sorted(limits):
        print('    {"%s", %d},' % (name, limits[name]))

main()
