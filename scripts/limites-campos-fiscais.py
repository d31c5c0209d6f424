#!/usr/bin/env python3
"""Writes the table of src/fiscal/LimitesCampos.cpp.

Longest text each element of the NF-e 4.00 and CT-e 4.00 documents may hold, read from the
official schema packages: prints a C++ table of (local name, maximum length in characters) pairs.
A name declared anywhere without a length facet gets no entry (the general limit applies to it).
The length facet counts what the element's type counts: characters for a string, octets for
xs:base64Binary and xs:hexBinary, whose text is longer (4 characters for every 3 octets, padded;
2 characters an octet).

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

def restriction(st):
    return st.find(XS + 'restriction')

def primitive(st, simple, seen=()):
    """The built-in type a simple type restricts in the end ('string', 'base64Binary'...)."""
    r = restriction(st)
    if r is None:
        return None
    inner = r.find(XS + 'simpleType')
    if inner is not None:
        return primitive(inner, simple, seen)
    base = r.get('base')
    if not base:
        return None
    name = base.split(':')[-1]
    if name in simple and name not in seen:
        return primitive(simple[name], simple, seen + (name,))
    return name

def characters(n, kind):
    """Characters of the text of a value whose length facet is n, for its built-in type."""
    if kind == 'base64Binary':
        return (n + 2) // 3 * 4
    if kind == 'hexBinary':
        return 2 * n
    return n

def facet_len(st, simple, seen=()):
    r = restriction(st)
    if r is None:
        return None
    for tag in ('maxLength', 'length'):
        f = r.find(XS + tag)
        if f is not None:
            return characters(int(f.get('value')), primitive(st, simple))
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
