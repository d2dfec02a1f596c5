/*
 * Carries a label document through an archive's untyped document pointer; the two casts must stay
 * exact inverses.
 */
#include "app/document/LbxDoc.h"

#include "platform/framework/Archive.h"

CDocument* CLbxDoc::AsDocument() { return reinterpret_cast<CDocument*>(this); }

CLbxDoc* CLbxDoc::FromArchive(const CArchive& ar) { return reinterpret_cast<CLbxDoc*>(ar.m_pDocument); }
