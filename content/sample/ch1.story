# Chapter 1: the letter arrives.
# The fog, the sparks of the lamp and Mara's gestures came after the first saves: their commands
# carry ids of their own ("<block>.5n"), so the other commands keep the numbers saves name.
block arrival
show sky sky
show sea sea
show moon moon
show tower lighthouse
show dusk dusk
set trust = 0
ambient audio/waves.wav 2
bgm audio/theme.wav 3
: The last ferry of the season leaves the harbour before the fog rolls in.
id arrival.51
particles harbour fog sea 640 265
id arrival.52
show mara mara
: <variable player/> is still standing on the pier when the postmistress waves a yellow envelope.
id arrival.53
animate mara wave 1.5
wait 1.5
id arrival.54
animate mara idle
Mara: You are the keeper's grandchild, aren't you? This came for you. No stamp, no return address.
Mara: Only your name, in handwriting I have not seen for twenty years.
: The envelope is warm, as if someone had held it a long time before letting go.
choice open_now : Open it here on the pier.
choice wait_morning : Keep it for the morning.
premium lamp_reading lamp_light : Read it by the old lighthouse lamp.

block open_now
show sky sky
show sea sea
show moon moon
show tower lighthouse
id open_now.51
particles harbour fog sea 640 265
id open_now.52
show mara mara
set trust = trust + 1
sfx audio/chime.wav
move moon 0 -40 1 1.5
wait 1.5
: The paper inside is thin, folded four times.
Letter: "If you are reading this, the lamp has gone dark. Climb to the top before the third bell."
Mara: The third bell? The lighthouse bell has not rung since the storm.
jump bell

block wait_morning
show sky sky
show sea sea
show moon moon
show tower lighthouse
id wait_morning.51
particles harbour fog sea 640 265
: <variable player/> slips the envelope into a coat pocket and walks home along the sea wall.
: That night the wind knocks at the shutters, steady as a knuckle.
popup A sound in the night | Somewhere out on the headland, a bell rings once.
jump bell

block lamp_reading
show sky sky
show sea sea
show moon moon
show tower lamp
vars tower lamp=lit
color tower 1 0.9 0.7 1 1.5
id lamp_reading.51
particles harbour sparks front 898 512
wait 1.5
set trust = trust + 2
: The lighthouse door is unlocked. The great lamp still holds a little oil.
: In its amber light, a second page appears beneath the first, written in lemon juice.
Letter: "The key is under the ninth step. Trust Mara. She kept my secret."
jump bell

block bell
show sky sky
show sea sea
show moon moon
show tower lighthouse
id bell.51
particles harbour fog sea 640 265
id bell.52
show mara mara
sfx audio/bell.wav
shake 1.2 12 6 front sea
camera 258 60 1.4 2
wait 2
: A bell. Once. Then, after a long breath, twice.
Mara: That is the second bell. If the letter is right, there is not much time.
ask climb home : The lighthouse | Climb the stairs now, in the dark?

block climb
show sky sky
show sea sea
show moon moon
show tower lighthouse
id climb.51
particles harbour fog sea 640 265
: The stairs wind up into the black. The wind pushes the door shut behind you.
: Hold the rail and keep climbing!
count 5 4 top slipped

block slipped
show sky sky
show sea sea
show moon moon
show tower lighthouse
id slipped.51
particles harbour fog sea 640 265
: A step gives way. <variable player/> catches the rail just in time, heart hammering.
: Slower now, one step at a time, all the way to the top.
jump top

block home
show sky sky
show sea sea
show moon moon
show tower lighthouse
id home.51
particles harbour fog sea 640 265
wait 0.5
fade tower out 1.5 blur
wait 1.5
: <variable player/> turns back toward the village. Behind, the third bell rings out over the water.
: Some doors only open once.
end episode

block top
show sky sky
show sea sea
show moon moon
show tower lighthouse
stopambient 2
: At the top of the tower the lamp room is cold and silent.
if trust > 1 then trusted else alone

block trusted
show sky sky
show sea sea
show moon moon
show tower lamp
id trusted.51
show mara mara
tint 1 0.85 0.7 1 2 sky sea front
wait 2
Mara: I followed you. Your grandmother asked me to, long ago.
id trusted.52
animate mara wave 1.5
Mara: She said you would come back when the lamp went dark.
next chapter ch2

block alone
show sky sky
show sea sea
show moon moon
show tower lamp
: There is no one else here. On the lens, someone has written a single word in the dust: "Tomorrow."
end chapter
