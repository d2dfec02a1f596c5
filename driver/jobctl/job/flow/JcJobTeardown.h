#pragma once
// The end of a job context: its output module (closed, abandoning an open
// page, at an abort), glyph table, pages still held, heaps, colour
// transforms, modules and the context itself.

struct JcJobContext;

void JcTearDownJob(JcJobContext* job, bool abort);
