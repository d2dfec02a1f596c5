/*
 * Gives the application's document host as a label host, null for another type.
 */
#include "app/document/LbxDocumentHost.h"

CLbxDocumentHost* GetLbxDocumentHost() { return dynamic_cast<CLbxDocumentHost*>(AfxGetDocumentHost()); }
