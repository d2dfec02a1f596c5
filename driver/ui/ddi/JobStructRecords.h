/*
 * Declares the two job-record types by name only, enough for pointers.
 */
#pragma once
struct QuibInfo;
struct QuibRequest;
