/*
 * Looks up the default header face name, passing "Arial" as the alternative.
 */
#include "app/document/FaceSettings.h"

#include "platform/framework/Document.h"

namespace {
constexpr UINT IDS_HEADER_FACE = 32941;
}

CString DefaultHeaderFaceName() { return AfxLoadStringOr(IDS_HEADER_FACE, "Arial"); }
