# Chapter 2: the lamp is lit again.
# As in chapter 1, the commands of the sparks, the film and Mara carry ids of their own
# ("<block>.5n"), so the other commands keep the numbers saves name.
block morning
show sky sky
show sea sea
show tower lighthouse
id morning.51
show mara mara
bgm audio/theme.wav 2
camera -120 0 1.15 3
wait 3
: Morning comes grey and gentle. The fog has lifted from the harbour.
Mara: Your grandmother kept the light for forty years. She never missed a night.
Mara: Except the night she left. She wrote that letter the day before.
choice ask_why : Ask why she left.
choice light_lamp : Light the lamp together.

block ask_why
show sky sky
show sea sea
show tower lighthouse
id ask_why.51
show mara mara
voice audio/mara.wav
Mara: She said the sea had taken enough from this town. She went to bring something back.
id ask_why.52
animate mara wave 1.5
Mara: She said you would understand when you found the ninth step.
jump light_lamp

block light_lamp
show sky sky
show sea sea
show tower lamp
id light_lamp.51
show mara mara
sfx audio/chime.wav
: Together you trim the wick, polish the lens and strike the match.
transition fade 1.5 1 0.95 0.8
tint 1 0.9 0.75 1 0 sky sea front
fade tower in 1 wipebottom
wait 1.5
# The wick catches: sparks fly from the lamp room.
id light_lamp.52
particles harbour sparks front 898 512
: The beam sweeps out across the water, and far away, a small boat turns toward it.
# The boat of the line above, as a short film behind the last line.
id light_lamp.53
video boat front
stopbgm 3
: The keeper's light is burning again.
# The episode's last chapter ends with the chapter end: the episode-end menu follows it.
end chapter
