# Chapter 2: the lamp is lit again.
block morning
show sky sky
show sea sea
show tower lighthouse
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
Mara: She said the sea had taken enough from this town. She went to bring something back.
Mara: She said you would understand when you found the ninth step.
jump light_lamp

block light_lamp
show sky sky
show sea sea
show tower lamp
sfx audio/chime.wav
: Together you trim the wick, polish the lens and strike the match.
transition fade 1.5 1 0.95 0.8
tint 1 0.9 0.75 1 0 sky sea front
fade tower in 1 wipebottom
wait 1.5
: The beam sweeps out across the water, and far away, a small boat turns toward it.
stopbgm 3
: The keeper's light is burning again.
end episode
