-- pgbench script: a title search by pg_trgm alone (similarity over the trigram index), for
-- comparison with the server's search. The queries are the 30 of search.lua (SEARCH_QUERIES=30).
\set n random(1, 30)
SELECT t.id, t.title
FROM teardowns t,
     (SELECT (ARRAY['iPhone 13', 'ipohne 13', 'iphone', 'galaxy s21 ultra', 'samsung', 'gopro hero 9',
                    'ps5', 'playstation 5', 'macbok air m2', 'thinkpad t480', 'steam deck',
                    'nintendo switch', 'xbox controller', 'dji mini 3', 'apple watch series 6',
                    'iphone x battery replacement', 'battery replacement',
                    'screen replacement teardown',
                    'the best way to fix my phone battery replacement screen', 'pixel 7a',
                    'kindle paperwhite', '???', 'zzzz unknown device', 'IPHONE 13',
                    'iphone 13 mini', 'galaxy tab s8', 'switch oled', 'macbook pro 14 battery',
                    'how do i open a ps4 controller', 'fairphone 5'])[:n] AS q) s
WHERE t.title % s.q
ORDER BY similarity(t.title, s.q) DESC
LIMIT 8;
