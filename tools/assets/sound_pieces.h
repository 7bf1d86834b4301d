/*
 * Declares every catalog sound as a parameterless function that renders and returns one
 * synth::Track, grouped by the file that defines it. The roll loops come back as a single cycle
 * from renderLoop, ready to repeat end to end, while the fanfares, effects and tunes are one-shot
 * results.
 */
#pragma once

#include "assets/sound_synth.h"

// The compositions of the sound catalogs, by kind; sounds.cpp lists them in catalog order.
namespace assets::score {

// roll_loops.cpp
synth::Track snareRollLoop();
synth::Track bigDrumLoop();
synth::Track timpaniRollLoop();
synth::Track rollingLoop();
synth::Track suspenseLoop();
synth::Track festiveLoop();
synth::Track gameShowLoop();
synth::Track marimbaLoop();
synth::Track gongDrumLoop();
synth::Track heartbeatLoop();
synth::Track grooveLoop();

// result_fanfares.cpp
synth::Track taDa();
synth::Track bigGong();
synth::Track drumRollHit();
synth::Track arenaOrgan();
synth::Track chipFanfare();
synth::Track bugleCall();
synth::Track militaryFanfare();
synth::Track mightyDrums();

// result_effects.cpp
synth::Track applause();
synth::Track raceCar();
synth::Track eruption();
synth::Track helicopterFlyBy();

// result_tunes.cpp
synth::Track fluteJingle();
synth::Track pianoStrings();
synth::Track parisWaltz();
synth::Track latinParty();
synth::Track tenderViolin();
synth::Track musicBoxWaltz();
synth::Track butterflyErhu();
synth::Track popHook();
synth::Track congratulationsSuona();
synth::Track happyVoice();
synth::Track djDrop();

}  // namespace assets::score
