#pragma once
// Inclusive canonical XML 1.0 without comments (W3C "Canonical XML Version 1.0") of one element
// with everything under it: what a signature Reference "#Id" with the transforms
// enveloped-signature and C14N digests when the Signature is outside the element, and what
// SignatureValue signs of SignedInfo.
//
// canonicalElement() writes the form straight from the tree, in one pass over the subtree (the
// namespaces in scope and the xml:* attributes of the ancestors rendered on the element itself,
// each namespace declared again below only where its value changes, attributes in canonical
// order, texts and attribute values escaped, comments left out). A subtree with something that
// writer leaves alone (an entity reference, a namespace name with a quote or one libxml2 would
// refuse, ...) goes to libxml2's canonicalizer, which gives the same bytes at a higher cost per
// node: canonicalElementByLibxml(), the reference the writer is compared with.

#include <QByteArray>

struct _xmlNode;

namespace frota::fiscal {

// False when the form cannot be made (libxml2 refuses a relative namespace name, for one).
bool canonicalElement(_xmlNode *element, QByteArray *canonical);
bool canonicalElementByLibxml(_xmlNode *element, QByteArray *canonical);

} // namespace frota::fiscal
