// vekNelp2Codec: the encoder and decoder of the target control protocol's
// messages.
//
// Multi-byte numbers are sent most significant byte first. Decoding is
// bounds-checked: a short or malformed message decodes to a failure.
#pragma once

#include "Classes.h"
#include "vekNelp2Types.h"
#include "vekStream.h"

// The memory stream that holds one protocol message.
class TNelpMemoryStream : public TVekMemoryStream {};

// Appends the request message to Stream at its position; a command outside
// the enumeration writes nothing.
void EncodeRequest(TStream& Stream, const TNelpCommandRequestRec& Request);
// Reads one answer from Stream's position into Answer. False, with Answer
// zero-filled (Command nelpCmd_I), when the message is short, does not start
// with a code letter, or carries a posture, location or disposition outside
// its enumeration.
bool DecodeAnswer(TStream& Stream, TNelpCommandAnswerRec& Answer);
