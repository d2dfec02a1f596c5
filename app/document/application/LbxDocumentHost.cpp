/*
 * Narrows the installed document host to the label application's, giving null for another kind.
 */
#include "app/document/application/LbxDocumentHost.h"

CLbxDocumentHost* GetLbxDocumentHost() { return dynamic_cast<CLbxDocumentHost*>(AfxGetDocumentHost()); }
