#pragma once
// What the wide-character layout needs to know of a line beyond what the
// complex-script module reports: the direction the line reads in, and which
// of its clusters join their neighbours. Every cluster is drawn on its own
// (at its place on a line, on an arc or in an envelope), so a letter of a
// joining script such as Arabic is drawn with a zero-width joiner on each
// side where it joins the letter beside it in its word: drawn alone, it
// then takes the form it has there.

#include "app/text/widetext/WideTextLayout.h"
#include "platform/base/strings/WideString.h"

// True when the first character of the units with a strong direction reads
// from the right (Hebrew, Arabic): the line is then laid out as a
// right-to-left paragraph, as the text sheet's input box shows it.
bool ReadsFromRight(const WCHAR* units, int count);

// Marks each cluster start of the units (clusterLengths as the layout keeps
// them, 0 inside a cluster) with WIDE_TEXT_LAYOUT::kJoinsBefore and
// kJoinsAfter where its letters join those of the cluster before or after
// it in logical order; other entries become 0.
void MarkJoiningClusters(const WCHAR* units, int count, const WORD* clusterLengths, BYTE* joins);

// The units a cluster of the layout is measured and drawn with: its own,
// with a zero-width joiner on each side where it joins.
WString ClusterText(const WIDE_TEXT_LAYOUT& block, int unit);
