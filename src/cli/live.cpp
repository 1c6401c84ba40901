/*
 * Turns the --output options into running live output. A bad URL is refused while the command line
 * is parsed; StartOutput then parses the URLs again into targets, refuses duplicates and starts
 * sending, and FinishOutput polls until nothing is pending. Targets keep the order of O.Urls, so
 * one index serves both.
 */
#include "cli/live.h"

#include "cli/commands.h"
#include "cli/console.h"

#include <iostream>
#include <memory>
#include <tuple>

void AddOutputOptions(CLI::App *Sub, TOutputOptions &O) {
  Sub->add_option("--output", O.Urls,
                  "Also send every frame to a LED strip: e131://HOST[:PORT][/UNIVERSE[/CHANNEL]] "
                  "(HOST empty: multicast, by the interface ?interface=NAME names when given), "
                  "artnet://HOST[:PORT][/UNIVERSE[/CHANNEL]] or "
                  "ddp://HOST[:PORT]; may be given more than once")
      ->type_name("URL")
      ->check(
          [](const std::string &Url) {
            TTarget T;
            std::string Error;
            return CheckTarget(Url, T, Error) ? std::string() : Error;
          },
          "");
  Sub->add_option("--output-period", O.PeriodMs,
                  "Send at most one frame every MS milliseconds to each target (default 10)")
      ->type_name("MS")
      ->check(WholeNumber())
      ->check(CLI::Range(0, 1000).description(""));
}

// The same universe and channel on the same receiver would get every frame twice.
bool Duplicate(const std::vector<TTarget> &Targets, const std::vector<std::string> &Urls,
               std::string &Error) {
  // URLs that differ in text still clash when these five values agree.
  auto Key = [](const TTarget &T) {
    return std::tuple(T.Protocol, DestinationHost(T), DestinationPort(T), T.Universe, T.Channel);
  };
  for (size_t I = 0; I < Targets.size(); I++)
    for (size_t J = 0; J < I; J++)
      if (Key(Targets[I]) == Key(Targets[J])) {
        Error = Urls[I] == Urls[J] ? "--output " + Urls[I] + " is given twice"
                                   : "--output " + Urls[I] + " is the same target as " + Urls[J];
        return true;
      }
  return false;
}

bool StartOutput(const TOutputOptions &O, TLiveOutput &Live, std::string &Error) {
  std::vector<TTarget> Targets;
  for (const std::string &Url : O.Urls) {
    TTarget T;
    T.PeriodMs = O.PeriodMs;
    if (!ParseTarget(Url, T, Error)) return false;
    Targets.push_back(T);
  }
  // Two outcomes share this return: no targets is success with nothing started, a duplicate is
  // failure with Error already set.
  if (Targets.empty() || Duplicate(Targets, O.Urls, Error)) return Targets.empty();
  // Shared ownership keeps the flags alive after this call and common to all copies of the
  // handler. Each target prints its first non-empty message only.
  auto Told = std::make_shared<std::vector<bool>>(Targets.size());
  Live.OnStatus = [Urls = O.Urls, Told](size_t I, const std::string &Message) {
    if (Message.empty() || (*Told)[I]) return;
    (*Told)[I] = true;
    std::cerr << "zscript: live output " << Visible(Urls[I] + ": " + Message) << '\n';
  };
  size_t Failed = 0;
  if (Live.Start(Targets, Error, &Failed)) return true;
  Error = O.Urls[Failed] + ": " + Error;
  return false;
}

void FinishOutput(TLiveOutput &Live, const volatile std::sig_atomic_t &Interrupted) {
  // An interrupt ends the loop even with frames still pending, so a long period cannot hold up the
  // exit.
  while (Live.Pending() && !Interrupted) {
    SleepUntil(Live.NextDue(), Interrupted);
    Live.Poll();
  }
}
