/*
 * Looks up the header face name in the resources, otherwise using Arial.
 */
#include "app/document/faces/FaceSettings.h"

#include "platform/framework/documents/Document.h"

namespace {
constexpr UINT IDS_HEADER_FACE = 32941;
}

CString DefaultHeaderFaceName() { return AfxLoadStringOr(IDS_HEADER_FACE, "Arial"); }
