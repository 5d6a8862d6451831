# Episode 2, chapter 1: the keeper's log book, found under the ninth step.
block log
show sky sky
show sea sea
show tower lamp
ambient audio/waves.wav 2
: Under the ninth step, wrapped in oilcloth, lies the keeper's log book.
Mara: Read the last page. She always wrote the weather first.
: "Fog at dusk. One boat out. The lamp will need a steady hand tonight."
choice keep_log : Keep the log book.
choice return_log : Put it back under the step.

block keep_log
show sky sky
show sea sea
show tower lamp
set kept = 1
sfx audio/chime.wav
: <variable player/> tucks the book under one arm. Tonight, you will write the weather.
jump close

block return_log
show sky sky
show sea sea
show tower lamp
set kept = 0
: Some things belong to the tower. The oilcloth goes back, and the step settles into place.
jump close

block close
show sky sky
show sea sea
show tower lamp
stopambient 2
: Out on the water, the small boat has reached the harbour.
# The episode's only chapter ends with the chapter end: the episode-end menu follows it.
end chapter
