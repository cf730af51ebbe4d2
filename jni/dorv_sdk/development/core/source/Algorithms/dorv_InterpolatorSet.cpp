/*
 * Chains its members so that each starts where the one before it ends, and presents them as one
 * motion. InitByVelocity hands the end velocity down the list and StartInterpolation the end time;
 * both leave off at the first member without a known end. Fitting treats members with an extent of
 * their own apart from open ones, which take up what is left. The set owns its members and gives
 * them back to dorv_InterpolatorFactory.
 */
#include "Algorithms/dorv_InterpolatorSet.h"

#include <algorithm>

#include "Algorithms/dorv_InterpolatorFactory.h"
#include "Algorithms/dorv_Physics.h"
#include "Core/VyrnNumeric.h"
#include "Player/dorv_Errors.h"
#include "vexo_XmlCursor.h"

namespace {

using Members = vexo_OldVector<dorv_IInterpolator*>;
using Test = bool (dorv_IInterpolator::*)() const;
template <typename Value>
using Getter = Value (dorv_IInterpolator::*)() const;
template <typename Value>
using Setter = void (dorv_IInterpolator::*)(Value);

bool allOf(const Members& members, Test test) {
    return std::all_of(members.begin(), members.end(),
                       [test](const dorv_IInterpolator* member) { return (member->*test)(); });
}

template <typename Value>
Value sumOf(const Members& members, Getter<Value> get) {
    Value sum = 0;
    for (const dorv_IInterpolator* member : members) {
        sum += (member->*get)();
    }
    return sum;
}

template <typename Value>
void giveEach(const Members& members, Setter<Value> set, Value value) {
    for (dorv_IInterpolator* member : members) {
        (member->*set)(value);
    }
}

/// Members told apart by whether they already have an extent of their own.
struct Split {
    // The test is made once, before a setter can change its answer. Both lists keep the order of
    // the members and only borrow them.
    Split(const Members& members, Test isBounded) {
        for (dorv_IInterpolator* member : members) {
            ((member->*isBounded)() ? bounded : open).push_back(member);
        }
    }

    Members bounded;
    Members open;
};

// Keeps the proportions: 100 and 300 scaled to a total of 200 become 50 and 150. The sum must not
// be 0, which callers handle separately.
void scaleEach(const Members& members, Getter<double> get, Setter<double> set, double total,
               double sum) {
    for (dorv_IInterpolator* member : members) {
        (member->*set)((member->*get)() * total / sum);
    }
}

/// What rounding leaves over goes to the first member that took a share.
template <typename Value>
void shareEvenly(const Members& members, Getter<Value> get, Setter<Value> set, Value total) {
    // The list must not be empty. In whole numbers, 100 over three members gives 33 each, and the
    // 1 left over makes the first share 34.
    const Value share = total / members.size();
    giveEach(members, set, share);
    const Value shared = share * members.size();
    for (dorv_IInterpolator* member : members) {
        // A getter that still returns 0 means that the member ignored its share, as
        // dorv_ImmediateInterpolator does, and it would ignore the remainder too.
        if (shared < total && (member->*get)() != 0) {
            (member->*set)((member->*get)() + total - shared);
            return;
        }
    }
}

} // namespace

dorv_InterpolatorSet& dorv_InterpolatorSet::operator=(const dorv_InterpolatorSet& other) {
    // Assigning a set to itself would otherwise dispose of the members before they could be
    // cloned.
    if (this != &other) {
        ReleaseInterpolatorList();
        for (const dorv_IInterpolator* member : other.mMembers) {
            AddInterpolator(member->Clone());
        }
        mTimeLikeFirst = other.mTimeLikeFirst;
    }
    return *this;
}

void dorv_InterpolatorSet::AddInterpolator(dorv_IInterpolator* member) {
    // The set takes over the member, so one that cannot be stored is disposed of here rather than
    // leaked. Null is skipped.
    if (member && !mMembers.push_back(member)) {
        dorv_InterpolatorFactory::Dispose(member);
    }
}

void dorv_InterpolatorSet::ReleaseInterpolatorList() {
    for (dorv_IInterpolator* member : mMembers) {
        dorv_InterpolatorFactory::Dispose(member);
    }
    mMembers.clear();
}

dorv_Result dorv_InterpolatorSet::Deserialize(vexo_IxNode* node) {
    mTimeLikeFirst = node->GetIntAttribute("time_like_first") != 0;

    const vexo_XmlCursor child(node);
    for (child->ToFirstChild(); child->HasNode() && child->GetType() != vexo_IxNode::kComment;
         child->ToNextSibling()) {
        dorv_OwnedInterpolator member(
            dorv_InterpolatorFactory::Instance()->CreateInterpolator(child->GetAttribute("type")));
        // A child of unknown type, or one that fails to read, is left out. The set as a whole
        // fails only if it ends up with no members.
        if (member && dorv_Succeeded(member->Deserialize(child.Get()))) {
            AddInterpolator(member.Detach());
        }
    }
    return mMembers.empty() ? dorv_FailBadValue("set", "type", "animation", "Interpolator")
                            : dorv_OK;
}

dorv_IInterpolator* dorv_InterpolatorSet::Clone() const {
    return dorv_InterpolatorFactory::New<dorv_InterpolatorSet>(*this);
}

void dorv_InterpolatorSet::SetIsConstantAcceleration(bool constant) {
    giveEach(mMembers, &dorv_IInterpolator::SetIsConstantAcceleration, constant);
}

bool dorv_InterpolatorSet::IsConstantAcceleration() const {
    return allOf(mMembers, &dorv_IInterpolator::IsConstantAcceleration) &&
           std::adjacent_find(mMembers.begin(), mMembers.end(), [](auto* first, auto* second) {
               // Looks for neighbours that differ; if there are none, all the values are equal.
               return first->GetEstimatedConstantAcceleration() !=
                      second->GetEstimatedConstantAcceleration();
           }) == mMembers.end();
}

void dorv_InterpolatorSet::SetEstimatedConstantAcceleration(double acceleration) {
    SetIsConstantAcceleration(true);
    giveEach(mMembers, &dorv_IInterpolator::SetEstimatedConstantAcceleration, acceleration);
}

double dorv_InterpolatorSet::GetEstimatedConstantAcceleration() const {
    // An empty set passes as constant, so it has to be caught before the first member is read.
    if (mMembers.empty() || !IsConstantAcceleration()) {
        return 0;
    }
    return mMembers[0]->GetEstimatedConstantAcceleration();
}

void dorv_InterpolatorSet::EnableTimeLimit(bool enable) {
    giveEach(mMembers, &dorv_IInterpolator::EnableTimeLimit, enable);
}

bool dorv_InterpolatorSet::IsEnabledTimeLimit() const {
    return allOf(mMembers, &dorv_IInterpolator::IsEnabledTimeLimit);
}

void dorv_InterpolatorSet::SetTimeLimit_ms(vexo_time_t limit) {
    constexpr auto kGet = &dorv_IInterpolator::GetTimeLimit_ms;
    constexpr auto kSet = &dorv_IInterpolator::SetTimeLimit_ms;
    const Split split(mMembers, &dorv_IInterpolator::IsEnabledTimeLimit);
    vexo_time_t sum = sumOf(split.bounded, kGet);

    if (!split.open.empty()) {
        // Members without a limit divide what the others leave. With 300 ms taken, a limit of 1001
        // and two open members, 701 remain and they get 351 and 350. If nothing remains they get
        // 0.
        const vexo_time_t rest = sum < limit ? limit - sum : 0;
        const vexo_time_t share = rest / split.open.size();
        // A limit has no effect on a member until it is enabled.
        giveEach(split.open, &dorv_IInterpolator::EnableTimeLimit, true);
        giveEach(split.open, kSet, share);
        split.open[0]->SetTimeLimit_ms(share + rest % split.open.size());
        sum += rest;
    }
    if (split.bounded.empty() || sum == limit) {
        return;
    }
    if (sum == 0) {
        shareEvenly(split.bounded, kGet, kSet, limit);
        return;
    }
    // Reached when the members with limits do not add up to the new one: 600 and 200 under a limit
    // of 400 are halved to 300 and 100.
    const float scale = static_cast<float>(limit) / static_cast<float>(sum);
    for (dorv_IInterpolator* member : split.bounded) {
        member->SetTimeLimit_ms(
            saturate<vexo_time_t>(static_cast<float>(member->GetTimeLimit_ms()) * scale));
    }
}

vexo_time_t dorv_InterpolatorSet::GetTimeLimit_ms() const {
    // A result of 0 can also mean that some member has no limit; IsEnabledTimeLimit tells the two
    // apart.
    return IsEnabledTimeLimit() ? sumOf(mMembers, &dorv_IInterpolator::GetTimeLimit_ms) : 0;
}

void dorv_InterpolatorSet::InitByVelocity(float velocity) {
    double firstTime = kUndeterminedTime;
    for (dorv_IInterpolator* member : mMembers) {
        member->InitByVelocity(velocity);
        // Later members are fitted to the duration of the first. If that one has no known end,
        // firstTime stays negative and no times are changed.
        if (mTimeLikeFirst && member == mMembers[0] && member->IsDistanceAndTimeKnown()) {
            firstTime = member->GetTime();
        }
        if (firstTime >= 0) {
            member->SetAccurateTime(firstTime);
        }
        // What follows a member without a known end never gets its turn, so it is not planned.
        if (!member->IsDistanceAndTimeKnown()) {
            return;
        }
        // Reads the velocity just past the end, where it is held at its final value. The extra
        // millisecond covers a fractional end such as 66.7, in case the conversion rounds it down.
        velocity = member->GetVelocity_t(saturate<vexo_time_t>(member->GetTime() + 1));
    }
}

float dorv_InterpolatorSet::GetInitialVelocity() const {
    return mMembers.empty() ? 0 : mMembers[0]->GetInitialVelocity();
}

bool dorv_InterpolatorSet::IsDistanceAndTimeKnown() const {
    return allOf(mMembers, &dorv_IInterpolator::IsDistanceAndTimeKnown);
}

double dorv_InterpolatorSet::GetDistance() const {
    return IsDistanceAndTimeKnown() ? sumOf(mMembers, &dorv_IInterpolator::GetDistance) : 0;
}

double dorv_InterpolatorSet::GetTime() const {
    return IsDistanceAndTimeKnown() ? sumOf(mMembers, &dorv_IInterpolator::GetTime) : 0;
}

void dorv_InterpolatorSet::SetAccurateDistance(double distance) {
    constexpr auto kGet = &dorv_IInterpolator::GetDistance;
    constexpr auto kSet = &dorv_IInterpolator::SetAccurateDistance;
    const Split split(mMembers, &dorv_IInterpolator::IsDistanceAndTimeKnown);
    const double sum = sumOf(split.bounded, kGet);

    // Open members take the remainder only if it points the same way as the total. For 500 with
    // 200 already covered, two open ones get 150 each; for 100 it would be -100, so they get 0 and
    // the others are scaled down by half.
    if (!split.open.empty() && (distance - sum) * distance > 0) {
        giveEach(split.open, kSet, (distance - sum) / split.open.size());
        return;
    }
    giveEach(split.open, kSet, 0.0);
    if (split.bounded.empty() || sum == distance) {
        return;
    }
    if (sum == 0) {
        giveEach(split.bounded, kSet, distance / split.bounded.size());
    } else {
        scaleEach(split.bounded, kGet, kSet, distance, sum);
    }
}

void dorv_InterpolatorSet::SetAccurateTime(double time) {
    constexpr auto kGet = &dorv_IInterpolator::GetTime;
    constexpr auto kSet = &dorv_IInterpolator::SetAccurateTime;
    const Split split(mMembers, &dorv_IInterpolator::IsDistanceAndTimeKnown);
    const double sum = sumOf(split.bounded, kGet);

    // Same scheme as for the distance: open members split the time that is left, and if none is,
    // they get 0 and the others are fitted to the whole.
    if (!split.open.empty() && sum < time) {
        giveEach(split.open, kSet, (time - sum) / split.open.size());
        return;
    }
    giveEach(split.open, kSet, 0.0);
    if (split.bounded.empty() || sum == time) {
        return;
    }
    if (sum == 0) {
        shareEvenly(split.bounded, kGet, kSet, time);
    } else {
        scaleEach(split.bounded, kGet, kSet, time, sum);
    }
}

double dorv_InterpolatorSet::GetRealInitialVelocity() const {
    return mMembers.empty() ? 0 : mMembers[0]->GetRealInitialVelocity();
}

double dorv_InterpolatorSet::GetRealAcceleration() const {
    // The one uniform acceleration that would cover the total distance in the total time from the
    // initial velocity.
    return dorv_Physics::GetAcceleration(GetDistance(), GetTime(), GetInitialVelocity());
}

void dorv_InterpolatorSet::StartInterpolation(vexo_time_t time) {
    double offset = 0;
    for (dorv_IInterpolator* member : mMembers) {
        // The offset is summed as a double and converted afresh for each member, so fractions of a
        // millisecond do not add up to a drift.
        member->StartInterpolation(time + saturate<vexo_time_t>(offset));
        if (!member->IsDistanceAndTimeKnown()) {
            return;
        }
        offset += member->GetTime();
    }
}

void dorv_InterpolatorSet::StopInterpolation(vexo_time_t time, double distance) {
    bool waiting = false;
    for (dorv_IInterpolator* member : mMembers) {
        if (waiting) {
            // A stop is ignored by a motion that has not started, so the waiting member is started
            // first. Fitted to 0 it is at rest, and the set ends with the member that is running
            // now.
            member->StartInterpolation(time);
            member->StopInterpolation(time, 0);
        } else if (member->IsMotionStopped_t(time)) {
            // The distance counts from the start of the set. If 500 is asked for and a finished
            // member covered 200, the running one is refitted to 300.
            distance -= member->GetDistance();
        } else {
            member->StopInterpolation(time, distance);
            waiting = true;
        }
    }
}

double dorv_InterpolatorSet::GetDistance_t(vexo_time_t time) const {
    double distance = 0;
    for (const dorv_IInterpolator* member : mMembers) {
        distance += member->GetDistance_t(time);
        // Members after this one are not asked, because behind a motion without a known end they
        // were given no start time.
        if (!member->IsMotionStopped_t(time)) {
            break;
        }
    }
    return distance;
}

float dorv_InterpolatorSet::GetVelocity_t(vexo_time_t time) const {
    if (mMembers.empty()) {
        return 0;
    }
    // The search leaves out the last member, so its end result is that member and can be
    // dereferenced. Once all have stopped, the velocity is therefore the last one's.
    const auto* moving = std::find_if(mMembers.begin(), mMembers.end() - 1, [time](auto* member) {
        return !member->IsMotionStopped_t(time);
    });
    return (*moving)->GetVelocity_t(time);
}

bool dorv_InterpolatorSet::IsMotionStopped_t(vexo_time_t time) const {
    // One member that never ends keeps the whole set from stopping, while an empty set counts as
    // stopped.
    return std::all_of(mMembers.begin(), mMembers.end(),
                       [time](auto* member) { return member->IsMotionStopped_t(time); });
}
