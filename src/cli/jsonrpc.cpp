/*
 * Reads and writes JSON messages behind Content-Length headers. ReadMessage takes one header block
 * and then the counted bytes from the stream, ParseMessage turns such a body into JSON, and
 * FrameMessage does the reverse for output.
 */
#include "cli/jsonrpc.h"

#include <charconv>

namespace {

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t'))
    S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r'))
    S.remove_suffix(1);
  return S;
}

bool SameLetters(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); I++)
    if (std::tolower(static_cast<unsigned char>(A[I])) !=
        std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

} // namespace

TReadResult ReadMessage(std::istream &In, std::string &Body) {
  std::optional<size_t> Length;
  bool Bad = false, Any = false;
  std::string Line;
  while (std::getline(In, Line)) {
    const std::string_view L = Trimmed(Line);
    if (L.empty()) {
      if (!Any) continue; // blank lines between messages
      break;
    }
    Any = true;
    const size_t Colon = L.find(':');
    if (Colon == std::string_view::npos) {
      // The loop goes on to the blank line, so the whole block is consumed before it is refused.
      Bad = true;
      continue;
    }
    if (!SameLetters(Trimmed(L.substr(0, Colon)), "Content-Length")) continue;
    const std::string_view V = Trimmed(L.substr(Colon + 1));
    size_t N = 0;
    auto [End, Ec] = std::from_chars(V.data(), V.data() + V.size(), N);
    // The number must fill the whole value: "12x" stops at the x and is refused. The limit of 1
    // GiB bounds the allocation below.
    if (Ec != std::errc() || End != V.data() + V.size() || N > (size_t(1) << 30))
      Bad = true;
    else
      Length = N;
  }
  if (!Any) return TReadResult::End;
  // Input that ends inside the header block leaves In failed, and that counts as the end, not as a
  // bad header.
  if (Bad || !Length) return In ? TReadResult::BadHeader : TReadResult::End;
  Body.assign(*Length, '\0');
  In.read(Body.data(), std::streamsize(*Length));
  if (size_t(In.gcount()) != *Length) return TReadResult::End;
  return TReadResult::Message;
}

std::optional<TJson> ParseMessage(const std::string &Body, std::string &Error) {
  try {
    return TJson::parse(Body);
  } catch (const TJson::parse_error &E) {
    Error = E.what();
    return std::nullopt;
  }
}

std::string FrameMessage(const TJson &Message) {
  const std::string Text = Message.dump(-1, ' ', false, TJson::error_handler_t::replace);
  // The length counts bytes, so it is taken after invalid text has been replaced, which can change
  // the size.
  return "Content-Length: " + std::to_string(Text.size()) + "\r\n\r\n" + Text;
}

TJson ErrorResponse(const TJson &Id, int Code, const std::string &Message) {
  return {{"jsonrpc", "2.0"}, {"id", Id}, {"error", {{"code", Code}, {"message", Message}}}};
}
