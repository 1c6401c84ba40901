#include "cli/live.h"

#include <iostream>
#include <memory>
#include <thread>

void AddOutputOptions(CLI::App *Sub, TOutputOptions &O) {
  Sub->add_option("--output", O.Urls,
                  "Also send every frame to a LED strip: e131://HOST[:PORT][/UNIVERSE[/CHANNEL]] "
                  "(HOST empty: multicast), artnet://HOST[:PORT][/UNIVERSE[/CHANNEL]] or "
                  "ddp://HOST[:PORT]; may be given more than once")
      ->type_name("URL")
      ->check(
          [](const std::string &Url) {
            TTarget T;
            std::string Error;
            return ParseTarget(Url, T, Error) ? std::string() : Error;
          },
          "");
  Sub->add_option("--output-period", O.PeriodMs,
                  "Send at most one frame every MS milliseconds to each target (default 10)")
      ->type_name("MS")
      ->check(CLI::Range(0, 1000).description(""));
}

bool StartOutput(const TOutputOptions &O, TLiveOutput &Live, std::string &Error) {
  std::vector<TTarget> Targets;
  for (const std::string &Url : O.Urls) {
    TTarget T;
    T.PeriodMs = O.PeriodMs;
    if (!ParseTarget(Url, T, Error)) return false;
    Targets.push_back(T);
  }
  if (Targets.empty()) return true;
  auto Told = std::make_shared<std::vector<bool>>(Targets.size());
  Live.OnStatus = [Urls = O.Urls, Told](size_t I, const std::string &Message) {
    if (Message.empty() || (*Told)[I]) return;
    (*Told)[I] = true;
    std::cerr << "zscript: live output " << Urls[I] << ": " << Message << '\n';
  };
  return Live.Start(Targets, Error);
}

void FinishOutput(TLiveOutput &Live, const volatile std::sig_atomic_t &Interrupted) {
  while (Live.Pending() && !Interrupted) {
    std::this_thread::sleep_until(Live.NextDue());
    Live.Poll();
  }
}
