// The base protocol both editor protocols share: messages framed by a Content-Length header,
// each a JSON text.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <istream>
#include <optional>
#include <string>

using TJson = nlohmann::ordered_json;

// JSON-RPC error codes.
constexpr int cParseError = -32700;
constexpr int cInvalidRequest = -32600;
constexpr int cMethodNotFound = -32601;
constexpr int cInvalidParams = -32602;
constexpr int cInternalError = -32603;
constexpr int cServerNotInitialized = -32002;

enum class TReadResult { Message, BadHeader, End };

// Reads the next message's body. A header block without a valid Content-Length gives BadHeader
// and is passed over, so the next message is read as usual.
TReadResult ReadMessage(std::istream &In, std::string &Body);

// Parses a repaired body; on failure Error says why and nothing is returned.
std::optional<TJson> ParseMessage(const std::string &Body, std::string &Error);

// The message framed; text that is not UTF-8 in it is written as U+FFFD.
std::string FrameMessage(const TJson &Message);

TJson ErrorResponse(const TJson &Id, int Code, const std::string &Message);
