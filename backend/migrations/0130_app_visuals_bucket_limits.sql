-- The login background images: at most 8 MiB, and only the three image types the program shows.
UPDATE storage.buckets
   SET file_size_limit = 8388608,
       allowed_mime_types = ARRAY['image/png', 'image/jpeg', 'image/webp']
 WHERE id = 'app-visuals';
