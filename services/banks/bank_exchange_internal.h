// One exchange with the bank service or its control panel: the JSON body
// set, the request sent, and transport failures and refusals mapped.
#pragma once

#include <string>
#include <utility>

#include "core/support/error.h"
#include "core/support/json_support.h"
#include "platform/http_client.h"
#include "services/banks/bank_error.h"

namespace coffer::detail {

// `body` as the request's JSON body; a body that is not UTF-8 cannot be sent.
inline void setJsonBody(HttpRequest& request, const json::Json& body) {
  request.headers.emplace_back("Content-Type", "application/json");
  try {
    request.body = body.dump();
  } catch (const nlohmann::json::exception&) {
    throw EncodingError("request body is not valid UTF-8");
  }
}

// The answer's body. An address the client refuses is Unreadable and any
// other failure to reach the service Unreachable; a status outside 2xx goes
// to `refused`, which throws; a body over the client's limit is Unreadable.
template <class Refused>
std::string exchange(HttpClient& session, const HttpRequest& request, Refused refused) {
  HttpResponse response;
  try {
    response = session.send(request);
  } catch (const HttpError& error) {
    if (error.is<HttpError::InvalidAddress>()) throw BankError(BankError::Unreadable{});
    throw BankError(BankError::Unreachable{});
  }
  if (response.status < 100) throw BankError(BankError::Unreachable{});
  if (response.status < 200 || response.status > 299) refused(response);
  if (response.bodyTooLarge) throw BankError(BankError::Unreadable{});
  return std::move(response.body);
}

}  // namespace coffer::detail
